#include "module/resources/ModuleStringTable.h"

#include <algorithm>
#include <iterator>

#include "platform/runtime/StringTableRegistry.h"

namespace vorn {

HINSTANCE ResourceModuleHandle = nullptr;

namespace {

constexpr ModuleString kStrings[] = {
    {2004, u"Input Layer or Table"},
    {2005, u"Output Layer or Table"},
    {2006, u"Dimension"},
    {2007, u"Value"},
    {2008, u"Dimension Values"},
    {2009, u"Value Selection Method"},
    {2010, u"Dimension"},
    {2011, u"Start Value"},
    {2012, u"End Value"},
    {2013, u"Input Raster"},
    {2014, u"Output netCDF File"},
    {2015, u"Variable"},
    {2016, u"X Dimension"},
    {2017, u"Y Dimension"},
    {2018, u"Band Dimension"},
    {2019, u"Field"},
    {2020, u"Fields to Dimensions"},
    {2021, u"Cell Registration"},
    {2022, u"Compression Level"},
    {2023, u"Input Files or Folders"},
    {2024, u"Input netCDF File"},
    {2025, u"Output Raster Layer"},
    {2026, u"Target Workspace"},
    {2027, u"Output Point Name"},
    {2028, u"Observation Variables"},
    {2029, u"Instance Variables"},
    {2030, u"Output Join Table Name"},
    {2031, u"Variables"},
    {2032, u"Output Table View"},
    {2033, u"Row Dimensions"},
    {2034, u"Include Subdirectories"},
    {2035, u"Input Climate and Forecast Metadata"},
    {2036, u"Analysis Extent"},
    {2037, u"Input Table"},
    {2038, u"Output Join Layer"},
    {2039, u"Output Point"},
    {2040, u"Variable"},
    {2041, u"Units"},
    {2042, u"Output Join Table"},
    {2044, u"Output Point or Polyline Name"},
    {2045, u"Output Join or Event Table Name"},
    {2046, u"Output Point or Polyline"},
    {2047, u"Output Join or Event Table"},
    {2048, u"Output Event Table Name"},
    {2050, u"X Variable"},
    {2051, u"Y Variable"},
    {2052, u"Z Variable"},
    {2053, u"M Variable"},
    {2054, u"Output Feature Layer"},
    {2055, u"Input Features"},
    {2056, u"Fields to Variables"},
    {2063, u"Variable Units"},
    {2071, u"Spectrum-Full Bright"},
    {2072, u"Default Schemes"},
    {2073, u"Default Random"},
    {2074, u"Default Ramps"},
    {2075, u"Dichromatic Ramps"},
    {2076, u"Output Description File"},
};

}  // namespace

const ModuleString* ModuleStringTable(std::size_t* count) {
    *count = std::size(kStrings);
    return kStrings;
}

namespace {

const OLECHAR* FindBuiltInString(unsigned id) {
    const auto* end = std::end(kStrings);
    const auto* found = std::lower_bound(std::begin(kStrings), end, id,
                                         [](const ModuleString& s, unsigned n) { return s.id < n; });
    return found != end && found->id == id ? found->text : nullptr;
}

}  // namespace

const OLECHAR* FindModuleString(unsigned id) {
    if (ResourceModuleHandle != nullptr) {
        // With size 0 the buffer receives a pointer to the registered text.
        const OLECHAR* text = nullptr;
        if (LoadStringW(ResourceModuleHandle, id, reinterpret_cast<LPWSTR>(&text), 0) > 0 &&
            text != nullptr) {
            return text;
        }
    }
    return FindBuiltInString(id);
}

}  // namespace vorn
