/*
 * Builds the request for a slice purely as text. BuildOpenDapConstraint walks the variable's
 * dimensions in their own order, takes each one's range from RangeOf and its text from Hyperslab,
 * and uses that one text for both the variable and the coordinate, so the two cannot differ in
 * length.
 */
#include "module/layer_tools/OpenDapConstraint.h"

#include "platform/com/ComPtr.h"
#include "platform/netcdf/IStringArray.h"

namespace {

// Both ends are inclusive, so the default of 0 to 0 is one entry, not none.
struct Range {
    LONG start = 0;
    LONG end = 0;
};

Range RangeOf(INetCDFWorkspace* workspace, const BString& d, const BString& x, const BString& y,
              const std::vector<DimensionSelection>& selections) {
    // Tested before the selections, so a selection on x or y has no effect. A size of 180 gives 0
    // to 179.
    if (d.CompareNoCase(x.View()) == 0 || d.CompareNoCase(y.View()) == 0) {
        LONG size = 0;
        workspace->GetDimensionSize(d, &size);
        return {0, size - 1};
    }
    for (const DimensionSelection& s : selections)
        if (s.dimension.CompareNoCase(d.View()) == 0) return {s.startIndex, s.endIndex};
    return {0, 0};
}

String Hyperslab(const Range& range) {
    // Start, stride and stop in DAP's order; the stride of 1 skips nothing.
    return String().Format(u"[%d:1:%d]", range.start, range.end);
}

}  // namespace

HRESULT BuildOpenDapConstraint(INetCDFWorkspace* workspace, const String& url, const BString& variable,
                               const BString& x, const BString& y,
                               const std::vector<DimensionSelection>& selections, String* expression) {
    if (workspace == nullptr || expression == nullptr) return E_POINTER;
    ComPtr<IStringArray> dimensions;
    HRESULT hr = workspace->GetVariableDimensions(variable, dimensions.Put());
    if (FAILED(hr) || !dimensions) return FAILED(hr) ? hr : E_INVALIDARG;
    LONG count = 0;
    dimensions->GetCount(&count);
    std::u16string text = url.Str() + u"?" + BString(variable).Str();
    // Gathered apart, because the variable's hyperslabs must follow its name without a break
    // before the first comma.
    std::u16string coordinates;
    for (LONG i = 0; i < count; ++i) {
        BString d;
        if (FAILED(dimensions->GetElement(i, &d))) return E_FAIL;
        const String slab = Hyperslab(RangeOf(workspace, d, x, y, selections));
        text += slab.Str();
        BString coordinate;
        // A dimension without a coordinate variable still has its range on the variable; only the
        // second part leaves it out.
        if (workspace->GetCoordinateVariable(d, &coordinate) == S_OK && !coordinate.IsEmpty())
            coordinates += u"," + coordinate.Str() + slab.Str();
    }
    *expression = String(text + coordinates);
    return S_OK;
}
