#pragma once
// The module's string table: parameter labels, column headings and colour-scheme names, by number.

#include <cstddef>

#include "platform/com/ModuleServices.h"
#include "platform/com/Types.h"

namespace vorn {

// The numbers of the module's strings: parameter labels, column headings and colour-scheme names.
enum ModuleStringId : unsigned {
    kStrInputLayerOrTable = 2004,
    kStrOutputLayerOrTable = 2005,
    kStrDimension = 2006,
    kStrValue = 2007,
    kStrDimensionValues = 2008,
    kStrValueSelectionMethod = 2009,
    kStrRangeDimension = 2010,
    kStrStartValue = 2011,
    kStrEndValue = 2012,
    kStrInputRaster = 2013,
    kStrOutputNetCDFFile = 2014,
    kStrVariable = 2015,
    kStrXDimension = 2016,
    kStrYDimension = 2017,
    kStrBandDimension = 2018,
    kStrField = 2019,
    kStrFieldsToDimensions = 2020,
    kStrCellRegistration = 2021,
    kStrCompressionLevel = 2022,
    kStrInputFilesOrFolders = 2023,
    kStrInputNetCDFFile = 2024,
    kStrOutputRasterLayer = 2025,
    kStrTargetWorkspace = 2026,
    kStrOutputPointName = 2027,
    kStrObservationVariables = 2028,
    kStrInstanceVariables = 2029,
    kStrOutputJoinTableName = 2030,
    kStrVariables = 2031,
    kStrOutputTableView = 2032,
    kStrRowDimensions = 2033,
    kStrIncludeSubdirectories = 2034,
    kStrInputCFMetadata = 2035,
    kStrAnalysisExtent = 2036,
    kStrInputTable = 2037,
    kStrOutputJoinLayer = 2038,
    kStrOutputPoint = 2039,
    kStrVariableColumn = 2040,
    kStrUnits = 2041,
    kStrOutputJoinTable = 2042,
    kStrOutputPointOrPolylineName = 2044,
    kStrOutputJoinOrEventTableName = 2045,
    kStrOutputPointOrPolyline = 2046,
    kStrOutputJoinOrEventTable = 2047,
    kStrOutputEventTableName = 2048,
    kStrXVariable = 2050,
    kStrYVariable = 2051,
    kStrZVariable = 2052,
    kStrMVariable = 2053,
    kStrOutputFeatureLayer = 2054,
    kStrInputFeatures = 2055,
    kStrFieldsToVariables = 2056,
    kStrVariableUnits = 2063,
    kStrSpectrumFullBright = 2071,
    kStrDefaultSchemes = 2072,
    kStrDefaultRandom = 2073,
    kStrDefaultRamps = 2074,
    kStrDichromaticRamps = 2075,
    kStrOutputDescriptionFile = 2076,
};

struct ModuleString {
    unsigned id;
    const OLECHAR* text;
};

// The localized resource module that holds the string table, or the module itself when there is none; set by
// the module's entry at load time.
extern HINSTANCE ResourceModuleHandle;

// The table in ascending order of number.
const ModuleString* ModuleStringTable(std::size_t* count);

// The text of a number from the localized resource module when there is one, else from the module's own
// table; null when neither has it. The text stays valid while the module is loaded.
const OLECHAR* FindModuleString(unsigned id);

}  // namespace vorn
