/*
 * Makes a name from the stem of an input path by putting an underscore in place of each character
 * that is not allowed, and one more before a leading digit. DeriveName carries the rule of Derive
 * to COM callers and lets no exception out.
 */
#include "platform/features/NameDeriver.h"

#include <filesystem>

#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NameDeriver, &CreateHostObject<NameDeriver>);

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters; replacing them would turn one
// accented letter into several underscores.
bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
}  // namespace

std::string NameDeriver::Derive(const std::string& path) {
    std::filesystem::path file(path);
    // "x.tif/Band_2" names band 2 of x.tif: the raster's name serves.
    if (file.has_parent_path() && file.filename().string().rfind("Band_", 0) == 0 &&
        file.parent_path().has_extension())
        file = file.parent_path();
    // Only the last extension goes: "2020.rain-sum.tif" leaves "2020.rain-sum", which ends as
    // "_2020_rain_sum".
    std::string name = file.stem().string();
    for (char& c : name)
        if (!NameCharacter(c)) c = '_';
    if (!name.empty() && name.front() >= '0' && name.front() <= '9') name.insert(name.begin(), '_');
    return name;
}

HRESULT NameDeriver::DeriveName(const OLECHAR* path, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    try {
        *name = BString::FromUtf8(Derive(path != nullptr ? BString(path).Utf8() : std::string())).Detach();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
