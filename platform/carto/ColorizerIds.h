#pragma once
// Identifiers of the classified colorizer of raster layers, its classes and its number format. They share
// CartoIds.h's pattern, numbered from 500.

#include "platform/carto/CartoIds.h"

NCGP_CARTO_IID(IID_IClassifiedColorizer, 500);
NCGP_CARTO_IID(IID_IColorizerClassList, 501);
NCGP_CARTO_IID(IID_IColorizerClass, 502);
NCGP_CARTO_IID(IID_ILabelNumberFormat, 503);

NCGP_CARTO_CLSID(CLSID_ClassifiedColorizer, 500);
NCGP_CARTO_CLSID(CLSID_ColorizerNumberFormat, 501);
