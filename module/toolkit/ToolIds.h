#pragma once
// Class identifiers of the module's thirteen tool classes, its component category and its type library.
// Tool classes: {5B0C3xxx-...}; the category and the type library have their own identifiers.

#include "platform/com/Guid.h"

#define NCGP_TOOL_CLSID(name, n)    \
    inline constexpr CLSID name = { \
        0x5B0C3000u + (n), 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x01}}

NCGP_TOOL_CLSID(CLSID_GPMakeNetCDFRasterLayer, 1);
NCGP_TOOL_CLSID(CLSID_GPNetCDFProfilesToFeatureClass, 2);
NCGP_TOOL_CLSID(CLSID_GPNetCDFTimeSeriesToFeatureClass, 3);
NCGP_TOOL_CLSID(CLSID_GPNetCDFTrajectoriesToFeatureClass, 4);
NCGP_TOOL_CLSID(CLSID_GPNetCDFPointsToFeatureClass, 5);
NCGP_TOOL_CLSID(CLSID_GPMakeOPeNDAPRasterLayer, 6);
NCGP_TOOL_CLSID(CLSID_GPRasterToNetCDF, 7);
NCGP_TOOL_CLSID(CLSID_GPMakeNetCDFFeatureLayer, 8);
NCGP_TOOL_CLSID(CLSID_GPFeatureToNetCDF, 9);
NCGP_TOOL_CLSID(CLSID_GPMakeNetCDFTableView, 10);
NCGP_TOOL_CLSID(CLSID_GPTableToNetCDF, 11);
NCGP_TOOL_CLSID(CLSID_GPSelectByDimension, 12);
NCGP_TOOL_CLSID(CLSID_GPDescribeNetCDFFile, 13);

#undef NCGP_TOOL_CLSID

// The component category of the three export tools.
inline constexpr CATID ExportToolsCategory = {
    0x5B0C3100u, 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x02}};

// The module's type library, written under each class's "TypeLib" key.
inline constexpr GUID ToolTypeLibrary = {
    0x5B0C3200u, 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x03}};
