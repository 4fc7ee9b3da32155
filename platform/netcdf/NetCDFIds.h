#pragma once
// Identifiers of the NetCDF data source's interfaces and classes. Every identifier is the project's own.
// Interfaces: {6E1C5xxx-4E43-4446-...}; classes: {6E1C6xxx-4E43-4446-...}.

#include "platform/com/Guid.h"

#define NCGP_NETCDF_IID(name, n)  \
    inline constexpr IID name = { \
        0x6E1C5000u + (n), 0x4E43, 0x4446, {0x9B, 0x21, 0x44, 0x53, 0x00, 0x00, 0x00, 0x01}}
#define NCGP_NETCDF_CLSID(name, n)  \
    inline constexpr CLSID name = { \
        0x6E1C6000u + (n), 0x4E43, 0x4446, {0x9B, 0x21, 0x44, 0x53, 0x00, 0x00, 0x00, 0x02}}

NCGP_NETCDF_IID(IID_INetCDFHelper, 1);
NCGP_NETCDF_IID(IID_INetCDFWorkspaceFactory, 2);
NCGP_NETCDF_IID(IID_INetCDFWorkspace, 3);
NCGP_NETCDF_IID(IID_INetCDFExporter, 4);
NCGP_NETCDF_IID(IID_INetCDFDimension, 5);
NCGP_NETCDF_IID(IID_ILayerDefinition, 6);
NCGP_NETCDF_IID(IID_IDimensionValueSetter, 7);
NCGP_NETCDF_IID(IID_INetCDFRasterSettings, 8);
NCGP_NETCDF_IID(IID_INetCDFRasterName, 9);
NCGP_NETCDF_IID(IID_INetCDFFeatureSettings, 10);
NCGP_NETCDF_IID(IID_INetCDFTableSettings, 11);
NCGP_NETCDF_IID(IID_IWorkspaceSetup, 12);

NCGP_NETCDF_CLSID(CLSID_NetCDFHelper, 1);
NCGP_NETCDF_CLSID(CLSID_NetCDFWorkspaceFactory, 2);
NCGP_NETCDF_CLSID(CLSID_NetCDFWorkspaceObject, 3);
NCGP_NETCDF_CLSID(CLSID_NetCDFRasterLayerDefinition, 4);
NCGP_NETCDF_CLSID(CLSID_NetCDFFeatureLayerDefinition, 5);
NCGP_NETCDF_CLSID(CLSID_NetCDFTableViewDefinition, 6);
NCGP_NETCDF_IID(IID_IStringArray, 14);
NCGP_NETCDF_CLSID(CLSID_StringArray, 7);
// Further identifiers of the area follow here, numbered on.
