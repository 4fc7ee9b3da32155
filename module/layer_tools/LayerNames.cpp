/*
 * Derives a default output name from an input value and numbers it until the environment reports
 * it free. The source is unwrapped to its inner value, its text is cut to a base name, and the
 * suffix is joined on. Both public makers go through MakeUniqueName and differ in the data type of
 * the value they create.
 */
#include "module/layer_tools/LayerNames.h"

#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPListValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

namespace {

// The limit applies before numbering. The last number tried is 99998, so a finished name can reach
// 28 + 5 = 33 characters.
constexpr int kMaxNameLength = 28;
constexpr LONG kMaxCandidates = 99999;

// The value a default name derives from: the first cell of a table, the inner value of a table view or of a
// layer.
ComPtr<IGPValue> SourceValue(IGPValue* source) {
    ComPtr<IGPValue> value(source);
    // The order matters: a table is opened first, so that a view or layer found in its cell is
    // unwrapped by the tests below. A table without a readable first cell stays as it is. A null
    // result is allowed and makes DefaultOutputName use the suffix alone.
    if (auto table = ComPtr<IValueTable>::QueryFrom(value)) {
        ComPtr<IGPValue> cell;
        if (SUCCEEDED(table->GetValue(0, 0, cell.Put())) && cell) {
            ComPtr<IGPValue> unpacked;
            GPFunctionBase::UnpackGPValue(cell.Get(), unpacked.Put());
            value = unpacked;
        }
    }
    if (auto view = ComPtr<ITableViewValue>::QueryFrom(value)) {
        ComPtr<IGPValue> inner;
        view->GetInnerValue(inner.Put());
        return inner;
    }
    if (auto holder = ComPtr<IGPValueHolder>::QueryFrom(value)) {
        ComPtr<IGPValue> inner;
        holder->GetInnerValue(inner.Put());
        return inner;
    }
    return value;
}

// The last part of a catalog path, without its extension.
String BaseName(const String& path) {
    // With no separator slash stays -1, and Mid(0) keeps the whole text.
    int slash = -1;
    for (int i = 0; i < static_cast<int>(path.GetLength()); ++i)
        if (path.c_str()[i] == u'/' || path.c_str()[i] == u'\\') slash = i;
    String last = path.Mid(slash + 1);
    const int dot = last.ReverseFind(u'.');
    // A dot in first place is not taken as the start of an extension: ".nc" stays ".nc", while
    // "sst.mnmean.nc" becomes "sst.mnmean".
    return dot > 0 ? last.Left(dot) : last;
}

// Whether a candidate may be taken: no layer or table view of the map uses it. The names in use are those
// the environment knows; without IGPEnvironmentNames no name can be shown to be free.
bool IsFree(IGPEnvironmentNames* names, const String& candidate) {
    // Starts as not free, so a missing interface or a failed test counts as taken.
    VARIANT_BOOL available = VARIANT_FALSE;
    return names && SUCCEEDED(names->TestName(candidate, 0, &available)) && available != VARIANT_FALSE;
}

HRESULT MakeUniqueName(IGPEnvironmentManager* environment, const OLECHAR* suffix, IUnknown* outputParameter,
                       IGPValue* source, REFCLSID dataType, BSTR* name, IGPValue** value) {
    if (name == nullptr || value == nullptr) return E_POINTER;
    *name = nullptr;
    *value = nullptr;
    auto names = ComPtr<IGPEnvironmentNames>::QueryFrom(environment);
    const String base = DefaultOutputName(source, suffix);
    ComPtr<IGPValue> output;
    HRESULT hr = GPFunctionBase::UnpackGPValue(outputParameter, output.Put());
    if (FAILED(hr)) return hr;
    // Stays empty when the output has no value yet.
    BString current;
    if (output) output->GetAsText(&current);
    String candidate = base;
    for (LONG counter = 0; counter < kMaxCandidates;) {
        // Tested before IsFree, because the output's own name may already count as in use;
        // otherwise repeated validation could move it on to the next number. Case is ignored, and
        // *value stays null to show that the output can be kept.
        if (candidate.CompareNoCase(current.View()) == 0) return candidate.CopyTo(name);
        if (IsFree(names.Get(), candidate)) {
            ComPtr<IGPDataType> type;
            hr = AfCreateInstance(dataType, type.Put());
            if (FAILED(hr)) return hr;
            // The value is made before the name is copied, so a failure here leaves *name null.
            hr = type->CreateValue(candidate, value);
            if (FAILED(hr)) return hr;
            return candidate.CopyTo(name);
        }
        ++counter;
        // Numbers are put after base, not after the last candidate: "sst_Layer", "sst_Layer1",
        // "sst_Layer2".
        candidate = String().Format(u"%s%d", base.c_str(), counter);
    }
    return E_FAIL;
}

}  // namespace

std::u16string DefaultOutputName(IGPValue* source, const OLECHAR* suffix) {
    String base;
    if (ComPtr<IGPValue> value = SourceValue(source)) {
        BString text;
        value->GetAsText(&text);
        base = BaseName(String(text));
        base.Replace(u" ", u"");
        // Everything up to the first remaining dot is dropped: "sst.mnmean" gives "mnmean", and
        // with the suffix "Layer" the name is "mnmean_Layer". A leading dot, as in ".nc", gives
        // "BASE" instead.
        const int dot = base.Find(u'.');
        if (dot == 0)
            base = String(u"BASE");
        else if (dot > 0)
            base = base.Mid(dot + 1);
    }
    String name = base.IsEmpty() ? String(suffix) : String().Format(u"%s_%s", base.c_str(), suffix);
    // The cut is made at the right end, so a long base costs the suffix first: 25 characters and
    // "_Layer" make 31, and the name ends in "_La".
    if (name.GetLength() > kMaxNameLength) name = name.Left(kMaxNameLength);
    return name.Str();
}

HRESULT MakeUniqueLayerName(IGPUtilities*, IGPEnvironmentManager* environment, const OLECHAR* suffix,
                            IUnknown* outputParameter, IGPValue* source, LONG kind, BSTR* name,
                            IGPValue** value) {
    // Building the strings can throw; lack of memory becomes an HRESULT for the caller.
    try {
        return MakeUniqueName(environment, suffix, outputParameter, source,
                              kind == 0 ? CLSID_LayerDataType : CLSID_RasterLayerDataType, name, value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT MakeUniqueTableViewName(IGPEnvironmentManager* environment, const OLECHAR* suffix,
                                IUnknown* outputParameter, IGPValue* source, BSTR* name, IGPValue** value) {
    try {
        return MakeUniqueName(environment, suffix, outputParameter, source, CLSID_TableViewDataType, name,
                              value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
