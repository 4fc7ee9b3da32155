#pragma once
// The header of every class of the tool list (module/toolkit/ToolList.h), for the object map.

#include "module/describe/GPDescribeNetCDFFile.h"
#include "module/dsg_tools/GPNetCDFPointsToFeatureClass.h"
#include "module/dsg_tools/GPNetCDFProfilesToFeatureClass.h"
#include "module/dsg_tools/GPNetCDFTimeSeriesToFeatureClass.h"
#include "module/dsg_tools/GPNetCDFTrajectoriesToFeatureClass.h"
#include "module/export_tools/GPFeatureToNetCDF.h"
#include "module/export_tools/GPRasterToNetCDF.h"
#include "module/export_tools/GPTableToNetCDF.h"
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/GPMakeNetCDFTableView.h"
#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"
#include "module/layer_tools/GPSelectByDimension.h"
