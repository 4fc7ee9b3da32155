/*
 * Looks up display texts by number, first in a resource module and then in a table compiled into
 * the program. FindModuleString makes that choice on every call, so a change of
 * ResourceModuleHandle takes effect at the next lookup. A number that the resource module lacks
 * falls through to the built-in table, which lets a partial translation work. Both sources hand
 * out pointers to existing text, so nothing is allocated and the caller frees nothing.
 */
#include "module/resources/ModuleStringTable.h"

#include <algorithm>
#include <iterator>

#include "platform/runtime/StringTableRegistry.h"

namespace vorn {

// While this is null, FindModuleString skips the resource lookup and answers from kStrings alone.
HINSTANCE ResourceModuleHandle = nullptr;

namespace {

// Keep the entries in ascending order of number, because FindBuiltInString does a binary search
// and would miss entries that are out of order. Gaps are fine: the numbers jump from 2042 to 2044,
// for instance. Two numbers may carry the same text, as kStrDimension and kStrRangeDimension do.
constexpr ModuleString kStrings[] = {
    {kStrInputLayerOrTable, u"Input Layer or Table"},
    {kStrOutputLayerOrTable, u"Output Layer or Table"},
    {kStrDimension, u"Dimension"},
    {kStrValue, u"Value"},
    {kStrDimensionValues, u"Dimension Values"},
    {kStrValueSelectionMethod, u"Value Selection Method"},
    {kStrRangeDimension, u"Dimension"},
    {kStrStartValue, u"Start Value"},
    {kStrEndValue, u"End Value"},
    {kStrInputRaster, u"Input Raster"},
    {kStrOutputNetCDFFile, u"Output netCDF File"},
    {kStrVariable, u"Variable"},
    {kStrXDimension, u"X Dimension"},
    {kStrYDimension, u"Y Dimension"},
    {kStrBandDimension, u"Band Dimension"},
    {kStrField, u"Field"},
    {kStrFieldsToDimensions, u"Fields to Dimensions"},
    {kStrCellRegistration, u"Cell Registration"},
    {kStrCompressionLevel, u"Compression Level"},
    {kStrInputFilesOrFolders, u"Input Files or Folders"},
    {kStrInputNetCDFFile, u"Input netCDF File"},
    {kStrOutputRasterLayer, u"Output Raster Layer"},
    {kStrTargetWorkspace, u"Target Workspace"},
    {kStrOutputPointName, u"Output Point Name"},
    {kStrObservationVariables, u"Observation Variables"},
    {kStrInstanceVariables, u"Instance Variables"},
    {kStrOutputJoinTableName, u"Output Join Table Name"},
    {kStrVariables, u"Variables"},
    {kStrOutputTableView, u"Output Table View"},
    {kStrRowDimensions, u"Row Dimensions"},
    {kStrIncludeSubdirectories, u"Include Subdirectories"},
    {kStrInputCFMetadata, u"Input Climate and Forecast Metadata"},
    {kStrAnalysisExtent, u"Analysis Extent"},
    {kStrInputTable, u"Input Table"},
    {kStrOutputJoinLayer, u"Output Join Layer"},
    {kStrOutputPoint, u"Output Point"},
    {kStrVariableColumn, u"Variable"},
    {kStrUnits, u"Units"},
    {kStrOutputJoinTable, u"Output Join Table"},
    {kStrOutputPointOrPolylineName, u"Output Point or Polyline Name"},
    {kStrOutputJoinOrEventTableName, u"Output Join or Event Table Name"},
    {kStrOutputPointOrPolyline, u"Output Point or Polyline"},
    {kStrOutputJoinOrEventTable, u"Output Join or Event Table"},
    {kStrOutputEventTableName, u"Output Event Table Name"},
    {kStrXVariable, u"X Variable"},
    {kStrYVariable, u"Y Variable"},
    {kStrZVariable, u"Z Variable"},
    {kStrMVariable, u"M Variable"},
    {kStrOutputFeatureLayer, u"Output Feature Layer"},
    {kStrInputFeatures, u"Input Features"},
    {kStrFieldsToVariables, u"Fields to Variables"},
    {kStrVariableUnits, u"Variable Units"},
    {kStrSpectrumFullBright, u"Spectrum-Full Bright"},
    {kStrDefaultSchemes, u"Default Schemes"},
    {kStrDefaultRandom, u"Default Random"},
    {kStrDefaultRamps, u"Default Ramps"},
    {kStrDichromaticRamps, u"Dichromatic Ramps"},
    {kStrOutputDescriptionFile, u"Output Description File"},
};

}  // namespace

// The count pointer is written without a test, so it must not be null. The returned array is
// static and stays owned by this table.
const ModuleString* ModuleStringTable(std::size_t* count) {
    *count = std::size(kStrings);
    return kStrings;
}

namespace {

const OLECHAR* FindBuiltInString(unsigned id) {
    const auto* end = std::end(kStrings);
    // Finds the first entry whose number is not below id, which need not be id itself. For 2043
    // the search stops at 2044, so the equality test below yields null; for 2077 it reaches the
    // end, which must be ruled out before found is read.
    const auto* found = std::lower_bound(std::begin(kStrings), end, id,
                                         [](const ModuleString& s, unsigned n) { return s.id < n; });
    return found != end && found->id == id ? found->text : nullptr;
}

}  // namespace

const OLECHAR* FindModuleString(unsigned id) {
    if (ResourceModuleHandle != nullptr) {
        // With size 0 the buffer receives a pointer to the registered text.
        const OLECHAR* text = nullptr;
        // LoadStringW returns the length of the text, so 0 means that the number is absent or its
        // text is empty. Either case goes on to the built-in table.
        if (LoadStringW(ResourceModuleHandle, id, reinterpret_cast<LPWSTR>(&text), 0) > 0 &&
            text != nullptr) {
            return text;
        }
    }
    return FindBuiltInString(id);
}

}  // namespace vorn
