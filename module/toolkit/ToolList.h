#pragma once
// The module's tools, in the order of the object map (the order of registration and of insertion into the
// class lookup). Everything that names a tool is made from this one list: its class identifier
// ({5B0C3000 + number, ...}), the object map entry with its class factory, the class name the tool reports,
// the tool name it runs under and the control records of the make tools' outputs.
//
//   X(class, tool name, number in the class identifier, component category or nullptr)
//
// The numbers are stored in registries and map documents: never change or reuse one.

#define NCGP_TOOL_LIST(X)                                                               \
    X(GPMakeNetCDFRasterLayer, MakeNetCDFRasterLayer, 1, nullptr)                       \
    X(GPNetCDFProfilesToFeatureClass, NetCDFProfilesToFeatureClass, 2, nullptr)         \
    X(GPNetCDFTimeSeriesToFeatureClass, NetCDFTimeSeriesToFeatureClass, 3, nullptr)     \
    X(GPNetCDFTrajectoriesToFeatureClass, NetCDFTrajectoriesToFeatureClass, 4, nullptr) \
    X(GPNetCDFPointsToFeatureClass, NetCDFPointsToFeatureClass, 5, nullptr)             \
    X(GPMakeOPeNDAPRasterLayer, MakeOPeNDAPRasterLayer, 6, nullptr)                     \
    X(GPRasterToNetCDF, RasterToNetCDF, 7, &ExportToolsCategory)                        \
    X(GPMakeNetCDFFeatureLayer, MakeNetCDFFeatureLayer, 8, nullptr)                     \
    X(GPFeatureToNetCDF, FeatureToNetCDF, 9, &ExportToolsCategory)                      \
    X(GPMakeNetCDFTableView, MakeNetCDFTableView, 10, nullptr)                          \
    X(GPTableToNetCDF, TableToNetCDF, 11, &ExportToolsCategory)                         \
    X(GPSelectByDimension, SelectByDimension, 12, nullptr)                              \
    X(GPDescribeNetCDFFile, DescribeNetCDFFile, 13, nullptr)
