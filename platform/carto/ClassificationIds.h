#pragma once
// Identifiers of the classification objects (classifiers, histograms) and of the class-breaks and
// unique-value renderers of the map layer objects. They share CartoIds.h's pattern, numbered from 200 so
// that the area's other identifiers can grow there.

#include "platform/carto/CartoIds.h"

NCGP_CARTO_IID(IID_IClassifier, 200);
NCGP_CARTO_IID(IID_IClassifierInterval, 201);
NCGP_CARTO_IID(IID_IClassifierStatistics, 202);
NCGP_CARTO_IID(IID_IHistogramObject, 203);
NCGP_CARTO_IID(IID_IHistogramValues, 204);
NCGP_CARTO_IID(IID_IHistogramStatistics, 205);
NCGP_CARTO_IID(IID_IClassBreak, 206);
NCGP_CARTO_IID(IID_IClassBreaksRenderer, 207);
NCGP_CARTO_IID(IID_IUniqueValueClass, 208);
NCGP_CARTO_IID(IID_IUniqueValueGroup, 209);
NCGP_CARTO_IID(IID_IUniqueValueRenderer, 210);
NCGP_CARTO_IID(IID_IFieldValues, 211);
NCGP_CARTO_IID(IID_IFeatureRendererSource, 212);

NCGP_CARTO_CLSID(CLSID_EqualIntervalClassifier, 200);
NCGP_CARTO_CLSID(CLSID_DefinedIntervalClassifier, 201);
NCGP_CARTO_CLSID(CLSID_QuantileClassifier, 202);
NCGP_CARTO_CLSID(CLSID_NaturalBreaksClassifier, 203);
NCGP_CARTO_CLSID(CLSID_StandardDeviationClassifier, 204);
NCGP_CARTO_CLSID(CLSID_HistogramObject, 205);
NCGP_CARTO_CLSID(CLSID_ClassBreaksRenderer, 206);
NCGP_CARTO_CLSID(CLSID_UniqueValueRenderer, 207);
NCGP_CARTO_CLSID(CLSID_ClassBreak, 208);
NCGP_CARTO_CLSID(CLSID_UniqueValueClass, 209);
NCGP_CARTO_CLSID(CLSID_UniqueValueGroup, 210);
NCGP_CARTO_CLSID(CLSID_TableFieldValues, 211);
