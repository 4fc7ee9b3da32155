/*
 * Expands %name% markers in text by asking an environment object for each name, and reads the path
 * text of a value. Both expansion entry points go through Expand: one takes raw text, the other
 * takes a value, reads it as text and has the value's own data type build a new value from the
 * result. No state is kept between calls.
 */
#include "platform/gp/PathUtility.h"

#include "platform/com/ComPtr.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_PathUtility, &CreateHostObject<PathUtility>);

// Scans left to right for pairs of percent signs. In "a%b%workspace%", "b" is tried first; if
// unknown, "a%b" is kept and the second sign opens "workspace". Text taken from a variable is
// appended without another scan, so percent signs inside it start nothing.
std::u16string PathUtility::Expand(std::u16string_view text, IGPEnvironmentPaths* paths) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(u'%', i);
        const size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        const std::u16string name(text.substr(open + 1, close - open - 1));
        BString path;
        // Only S_OK with a non-empty path counts as found; other success codes leave the marker as
        // it was.
        if (paths && !name.empty() && paths->GetVariable(name.c_str(), &path) == S_OK && !path.IsEmpty()) {
            out += path.View();
            i = close + 1;
        } else {
            // Not a variable: keep the text and let the closing sign open the next one.
            out += u'%';
            out += name;
            i = close;
        }
    }
    return out;
}

HRESULT PathUtility::ExpandText(const OLECHAR* text, IGPEnvironmentPaths* paths, BSTR* expanded) {
    if (expanded == nullptr) return E_POINTER;
    *expanded = nullptr;
    try {
        return GPText::CopyOut(Expand(GPText::View(text), paths), expanded);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PathUtility::ExpandInlineVariables(IGPValue* value, IGPEnvironmentPaths* paths, IGPValue** expanded) {
    if (expanded == nullptr) return E_POINTER;
    *expanded = nullptr;
    if (value == nullptr) return E_POINTER;
    try {
        BString text;
        HRESULT hr = value->GetAsText(&text);
        if (FAILED(hr)) return hr;
        const std::u16string result = Expand(text.View(), paths);
        ComPtr<IGPDataType> type;
        hr = value->GetDataType(type.Put());
        // A success code without a type object becomes E_FAIL, since the next step calls through
        // the pointer.
        if (FAILED(hr) || !type) return FAILED(hr) ? hr : E_FAIL;
        return type->CreateValue(result.c_str(), expanded);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PathUtility::GetPath(IGPValue* value, LONG, LONG, BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    if (value == nullptr) return E_POINTER;
    if (auto element = ComPtr<IDataElement>::QueryFrom(value)) return element->GetCatalogPath(path);
    return value->GetAsText(path);
}
