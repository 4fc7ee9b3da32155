/*
 * Translates between class identifiers and programmatic identifiers by reading default values
 * under HKEY_CLASSES_ROOT. One direction reads CLSID\{clsid}\ProgID, the other reads progId\CLSID
 * and parses the GUID found there. Both share ReadDefaultText and turn its registry codes into
 * HRESULTs.
 */
#include "platform/com/ProgId.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/com/Registry.h"
#include "platform/com/TextEncoding.h"

namespace {
// The default text value of HKEY_CLASSES_ROOT\path.
LONG ReadDefaultText(const std::u16string& path, std::u16string* text) {
    HKEY key = nullptr;
    LONG code = RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key);
    if (code != ERROR_SUCCESS) return code;
    DWORD type = 0, bytes = 0;
    // The first query, without a buffer, asks only for the size in bytes; the second fetches the
    // data. The key is closed before either result is acted on.
    code = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes);
    std::vector<BYTE> data(bytes);
    if (code == ERROR_SUCCESS) code = RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &bytes);
    RegCloseKey(key);
    if (code != ERROR_SUCCESS) return code;
    // A value that is not text is reported as missing, so callers need handle only one "not
    // registered" case.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_FILE_NOT_FOUND;
    // The size is in bytes and may include terminators: "ab" stored with its zero is 6 bytes,
    // giving 3 units, of which the loop below strips the last.
    text->assign(bytes / 2, u'\0');
    std::memcpy(text->data(), data.data(), text->size() * 2);
    while (!text->empty() && text->back() == 0) text->pop_back();
    return ERROR_SUCCESS;
}

std::u16string GuidText(REFGUID g) {
    return TextEncoding::Utf8ToUtf16(GuidToString(g));
}
}  // namespace

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (progId == nullptr) return E_POINTER;
    *progId = nullptr;
    std::u16string text;
    const LONG code = ReadDefaultText(u"CLSID\\" + GuidText(clsid) + u"\\ProgID", &text);
    if (code == ERROR_FILE_NOT_FOUND) return REGDB_E_CLASSNOTREG;
    if (code != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(code));
    // Comes from task memory because the caller frees it with CoTaskMemFree; the extra character
    // is the terminator.
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (out == nullptr) return E_OUTOFMEMORY;
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    *progId = out;
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    if (progId == nullptr || *progId == 0) return CO_E_CLASSSTRING;
    std::u16string text;
    const LONG code = ReadDefaultText(std::u16string(progId) + u"\\CLSID", &text);
    // A name that is not registered and one the registry rejects as a key path both count as an
    // invalid class string.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_INVALID_PARAMETER) return CO_E_CLASSSTRING;
    if (code != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(code));
    GUID g;
    // Parsed into a local, so *clsid stays untouched on failure.
    if (!GuidFromString(TextEncoding::Utf16ToUtf8(text), &g)) return CO_E_CLASSSTRING;
    *clsid = g;
    return S_OK;
}
