#pragma once
// Identifiers of dimension information, time definitions, dimension filters and raster sources opened
// from their connection record. They share CartoIds.h's pattern, numbered from 300.

#include "platform/carto/CartoIds.h"

NCGP_CARTO_IID(IID_IDimensionInfo, 300);
NCGP_CARTO_IID(IID_ITimeDefinition, 301);
NCGP_CARTO_IID(IID_IDimensionFilter, 302);
NCGP_CARTO_IID(IID_IDimensionFilterList, 303);
NCGP_CARTO_IID(IID_IMultidimensionalSlices, 304);
NCGP_CARTO_IID(IID_IRasterSourceRecord, 305);
NCGP_CARTO_IID(IID_IRasterSourceOpener, 306);

NCGP_CARTO_CLSID(CLSID_TimeDefinition, 300);
NCGP_CARTO_CLSID(CLSID_DimensionFilter, 301);
NCGP_CARTO_CLSID(CLSID_DimensionFilterList, 302);
// Registered by the features area: opens a multidimensional raster read through GDAL.
NCGP_CARTO_CLSID(CLSID_MultidimensionalRasterOpener, 303);
