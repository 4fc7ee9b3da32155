/*
 * Builds each identifier from a small number through one of two macros, one for interfaces and one
 * for classes. The number is added to the first field, and the other fields are fixed within each
 * macro. The two macros differ in their base and in their last byte, so the same number can serve
 * once in each family. Within a family a number must be used only once, or two names would stand
 * for the same identifier.
 */
#pragma once
// Identifiers of the geoprocessing framework's interfaces and classes. Every identifier is the project's own.
// Interfaces: {6E1C1xxx-...}; classes: {6E1C2xxx-...}.

#include "platform/com/Guid.h"

// The numbers are decimal although the result is usually read in hexadecimal: 10 for IID_IArray
// gives 0x6E1C100A. Keep them below 4096, since 0x1000 would carry the first field into the class
// range. Being inline constexpr, the constants can sit in a header that many source files include.
#define NCGP_GP_IID(name, n)      \
    inline constexpr IID name = { \
        0x6E1C1000u + (n), 0x7A3B, 0x4C21, {0x8D, 0x10, 0x5E, 0x62, 0x00, 0x00, 0x00, 0x01}}
// Number 40 gives 0x6E1C2028 for CLSID_StringDataType and 0x6E1C1028 for IID_IGPDataType, so the
// shared number does no harm.
#define NCGP_GP_CLSID(name, n)      \
    inline constexpr CLSID name = { \
        0x6E1C2000u + (n), 0x7A3B, 0x4C21, {0x8D, 0x10, 0x5E, 0x62, 0x00, 0x00, 0x00, 0x02}}

// Tool interface.
NCGP_GP_IID(IID_IGPFunction, 1);
NCGP_GP_IID(IID_IGPFunction2, 2);

// Arrays, cloning, identifiers.
NCGP_GP_IID(IID_IArray, 10);
NCGP_GP_IID(IID_IClone, 11);
NCGP_GP_IID(IID_IUID, 12);
NCGP_GP_IID(IID_IUIDSetter, 13);

// Values.
NCGP_GP_IID(IID_IGPValue, 20);
NCGP_GP_IID(IID_IGPString, 21);
NCGP_GP_IID(IID_IGPBoolean, 22);
NCGP_GP_IID(IID_IGPLong, 23);
NCGP_GP_IID(IID_IGPDouble, 24);
NCGP_GP_IID(IID_IGPDate, 25);
NCGP_GP_IID(IID_IMultiValue, 26);
NCGP_GP_IID(IID_IValueTable, 27);
NCGP_GP_IID(IID_IExtentValue, 28);
NCGP_GP_IID(IID_IDataElement, 29);
NCGP_GP_IID(IID_IGPDatasetValue, 30);
NCGP_GP_IID(IID_IGPValueHolder, 31);
NCGP_GP_IID(IID_IGPLayerOutputValue, 32);
NCGP_GP_IID(IID_IGPTableViewOutputValue, 33);
NCGP_GP_IID(IID_ITableViewValue, 34);
// The next group starts at 40, which leaves 36 to 39 for further value interfaces. Give a new
// interface a free number instead of shifting these, because code already built with an identifier
// finds the interface by that exact value.
NCGP_GP_IID(IID_IFeatureClassValue, 35);

// Data types.
NCGP_GP_IID(IID_IGPDataType, 40);
NCGP_GP_IID(IID_IMultiValueDataType, 41);
NCGP_GP_IID(IID_IValueTableDataType, 42);
NCGP_GP_IID(IID_ICompositeDataType, 43);

// Domains.
NCGP_GP_IID(IID_IGPDomain, 50);
NCGP_GP_IID(IID_ICodedValueDomain, 51);
NCGP_GP_IID(IID_ICompositeDomain, 52);
NCGP_GP_IID(IID_IFileExtensionDomain, 53);
NCGP_GP_IID(IID_IFeatureClassDomain, 54);
NCGP_GP_IID(IID_IWorkspaceDomain, 55);

// Parameters.
NCGP_GP_IID(IID_IGPParameter, 60);
NCGP_GP_IID(IID_IGPParameterEdit, 61);
NCGP_GP_IID(IID_IGPParameterState, 62);

// Messages.
NCGP_GP_IID(IID_IGPMessage, 70);
NCGP_GP_IID(IID_IGPMessages, 71);
NCGP_GP_IID(IID_IGPMessageService, 72);

// Environment and paths.
NCGP_GP_IID(IID_IGPEnvironment, 80);
NCGP_GP_IID(IID_IGPEnvironmentManager, 81);
NCGP_GP_IID(IID_IGPEnvironmentPaths, 82);
NCGP_GP_IID(IID_IGPEnvironmentNames, 83);
NCGP_GP_IID(IID_IPathUtility, 84);

// Utilities.
NCGP_GP_IID(IID_IGPUtilities, 90);
NCGP_GP_IID(IID_IGPUtilitiesEx, 91);

// Cancel tracking and progress.
NCGP_GP_IID(IID_ITrackCancel, 100);
// 101 gives 0x6E1C1065.
NCGP_GP_IID(IID_IProgressor, 101);
NCGP_GP_IID(IID_IStepProgressor, 102);
NCGP_GP_IID(IID_ITrackCancelControl, 103);

// Datasets and names.
NCGP_GP_IID(IID_IName, 110);
NCGP_GP_IID(IID_IDataset, 111);

// Running host tools by name.
NCGP_GP_IID(IID_IAddJoinA, 120);
NCGP_GP_IID(IID_IAddJoinB, 121);
NCGP_GP_IID(IID_IGPToolResult, 122);

// The one tool class identifier that every tool of the module hands to GPFunctionBase.
NCGP_GP_CLSID(ToolBaseGuid, 1);

// Framework objects.
NCGP_GP_CLSID(CLSID_ArrayObject, 10);
NCGP_GP_CLSID(CLSID_UIDObject, 11);
NCGP_GP_CLSID(CLSID_GPParameterObject, 12);
NCGP_GP_CLSID(CLSID_GPMessage, 13);
NCGP_GP_CLSID(CLSID_GPMessages, 14);
NCGP_GP_CLSID(CLSID_GPMessageService, 15);
NCGP_GP_CLSID(CLSID_GPEnvironmentManager, 16);
NCGP_GP_CLSID(CLSID_GPEnvironment, 17);
NCGP_GP_CLSID(CLSID_PathUtility, 18);
NCGP_GP_CLSID(CLSID_GPUtilities, 19);
NCGP_GP_CLSID(CLSID_TrackCancel, 20);
NCGP_GP_CLSID(CLSID_StepProgressor, 21);
NCGP_GP_CLSID(CLSID_ToolRunner, 22);
// Numbers 24 to 39 are free before the data types begin.
NCGP_GP_CLSID(CLSID_ToolArgumentArray, 23);

// Data types.
NCGP_GP_CLSID(CLSID_StringDataType, 40);
NCGP_GP_CLSID(CLSID_FileDataType, 41);
NCGP_GP_CLSID(CLSID_FolderDataType, 42);
NCGP_GP_CLSID(CLSID_BooleanDataType, 43);
NCGP_GP_CLSID(CLSID_LongDataType, 44);
NCGP_GP_CLSID(CLSID_DoubleDataType, 45);
NCGP_GP_CLSID(CLSID_DateDataType, 46);
NCGP_GP_CLSID(CLSID_MultiValueDataType, 47);
NCGP_GP_CLSID(CLSID_ValueTableDataType, 48);
// No value class below matches this data type, which shifts the numbering of the pairs that
// follow.
NCGP_GP_CLSID(CLSID_CompositeDataType, 49);
NCGP_GP_CLSID(CLSID_WorkspaceDataType, 50);
NCGP_GP_CLSID(CLSID_ExtentDataType, 51);
NCGP_GP_CLSID(CLSID_FeatureClassDataType, 52);
NCGP_GP_CLSID(CLSID_TableDataType, 53);
NCGP_GP_CLSID(CLSID_RasterLayerDataType, 54);
NCGP_GP_CLSID(CLSID_LayerDataType, 55);
NCGP_GP_CLSID(CLSID_TableViewDataType, 56);
NCGP_GP_CLSID(CLSID_FeatureLayerDataType, 57);
NCGP_GP_CLSID(CLSID_RasterDatasetDataType, 58);

// Values.
NCGP_GP_CLSID(CLSID_StringValue, 70);
NCGP_GP_CLSID(CLSID_FileValue, 71);
NCGP_GP_CLSID(CLSID_FolderValue, 72);
NCGP_GP_CLSID(CLSID_BooleanValue, 73);
NCGP_GP_CLSID(CLSID_LongValue, 74);
NCGP_GP_CLSID(CLSID_DoubleValue, 75);
NCGP_GP_CLSID(CLSID_DateValue, 76);
NCGP_GP_CLSID(CLSID_MultiValue, 77);
NCGP_GP_CLSID(CLSID_ValueTable, 78);
// Up to CLSID_ValueTable a value's number is its data type's plus 30, as with 48 and 78. From here
// on it is plus 29, as with 50 and 79, so do not work out one identifier from the other.
NCGP_GP_CLSID(CLSID_WorkspaceValue, 79);
NCGP_GP_CLSID(CLSID_ExtentValue, 80);
NCGP_GP_CLSID(CLSID_FeatureClassValue, 81);
NCGP_GP_CLSID(CLSID_TableValue, 82);
NCGP_GP_CLSID(CLSID_RasterLayerValue, 83);
NCGP_GP_CLSID(CLSID_LayerValue, 84);
NCGP_GP_CLSID(CLSID_TableViewValue, 85);
NCGP_GP_CLSID(CLSID_FeatureLayerValue, 86);
NCGP_GP_CLSID(CLSID_RasterDatasetValue, 87);

// Domains.
NCGP_GP_CLSID(CLSID_CodedValueDomain, 100);
NCGP_GP_CLSID(CLSID_CompositeDomain, 101);
NCGP_GP_CLSID(CLSID_FileExtensionDomain, 102);
// The order differs from the interfaces, where the feature class domain has 54 and the workspace
// domain 55; match them by name, not by position.
NCGP_GP_CLSID(CLSID_WorkspaceDomain, 103);
NCGP_GP_CLSID(CLSID_FeatureClassDomain, 104);
