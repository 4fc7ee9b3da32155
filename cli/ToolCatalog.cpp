/*
 * Finds the module's tools through the registry and creates them through the module's class
 * factories. Load reads the registry, compares the module record and the class entries with the
 * module's own path, and registers and reads again when they do not agree. Reading fills both the
 * entries and the record that the comparison uses, so it has to come first. A tool is later
 * created from an entry's class identifier by the module itself, not by the server path in the
 * registry. The free functions turn registry and result codes into messages.
 */
#include "cli/ToolCatalog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/com/IErrorInfo.h"
#include "platform/com/ModuleServices.h"
#include "platform/com/Registry.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace ncgp {

namespace {

constexpr std::string_view kPrefix = "vornGeoprocessing.";
// The record a registration writes last (the module's self-registration fixes its layout).
constexpr const char* kModuleRecord = "vornGeoprocessingModule";

// Compares byte by byte after lowering both sides, so "VORNGEOPROCESSING.Clip" matches the prefix
// too. A text shorter than the prefix is refused before the loop indexes it.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The default value (or a named value) of HKEY_CLASSES_ROOT\path as UTF-8; empty when there is none.
std::string ReadText(const std::string& path, const OLECHAR* valueName = nullptr) {
    HKEY key = nullptr;
    const std::u16string widePath = String(path).Str();
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, widePath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0;
    DWORD bytes = 0;
    std::string text;
    // The first query gets only the type and the size in bytes, so that the buffer can be sized
    // for the second. A value of another type than REG_SZ reads as empty, like a missing one.
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        type == REG_SZ) {
        // Bytes become UTF-16 units, with one spare: 10 bytes give a buffer of 6 units, whose last
        // stays zero.
        std::u16string buffer(bytes / sizeof(OLECHAR) + 1, u'\0');
        if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                             &bytes) == ERROR_SUCCESS) {
            // The second query sets bytes again, and that count may include the terminator, so
            // trailing zeros are cut before the conversion.
            buffer.resize(bytes / sizeof(OLECHAR));
            while (!buffer.empty() && buffer.back() == u'\0') buffer.pop_back();
            text = String(buffer).Utf8();
        }
    }
    RegCloseKey(key);
    return text;
}

// The names of the root's sub-keys; false when the registry cannot be read.
bool RootKeyNames(std::vector<std::string>* names, std::string* error) {
    for (DWORD index = 0;; ++index) {
        std::u16string name(256, u'\0');
        // chars is the capacity going in and the name's length coming out, so it is set anew for
        // every call, the retry included.
        DWORD chars = static_cast<DWORD>(name.size());
        LONG rc =
            RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
        // Only a name that does not fit 256 units costs a second call with the larger buffer. One
        // that does not fit 4096 either ends the listing with an error.
        if (rc == ERROR_MORE_DATA) {
            name.assign(4096, u'\0');
            chars = static_cast<DWORD>(name.size());
            rc = RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name.data(), &chars, nullptr, nullptr, nullptr,
                               nullptr);
        }
        // Running out of sub-keys is the normal end of the loop; an empty root gets here at index
        // 0 and leaves names as it was.
        if (rc == ERROR_NO_MORE_ITEMS) return true;
        if (rc != ERROR_SUCCESS) {
            *error = RegistryProblem(rc);
            return false;
        }
        name.resize(chars);
        names->push_back(String(name).Utf8());
    }
}

// The class identifiers of a ';'-separated list; false when one is not an identifier.
bool ParseClassList(const std::string& text, std::vector<CLSID>* classes) {
    classes->clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        CLSID clsid{};
        if (!GuidFromString(text.substr(start, end - start), &clsid)) return false;
        classes->push_back(clsid);
        // Skips the separator. For "A;B" start goes 0, 2, 4 and the loop ends; a ';' at the very
        // end adds no element, and an empty text succeeds with an empty list.
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string RegistryProblem(LONG code) {
    const std::string file = "the registry file " + RegistryFilePath();
    switch (code) {
        case ERROR_REGISTRY_CORRUPT:
            return file + " is corrupt: it cannot be read as a registry (repair or remove it)";
        case ERROR_ACCESS_DENIED:
            return file + " cannot be used: permission denied";
        case ERROR_CANTREAD:
            return file + " cannot be read";
        case ERROR_CANTWRITE:
            return file + " cannot be written";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return "out of memory while using " + file;
        // These two codes are about finding the module's own path, so the message leaves the
        // registry file out.
        case ERROR_MOD_NOT_FOUND:
        case ERROR_INSUFFICIENT_BUFFER:
            return "the path of the tool module cannot be read";
        default:
            return file + " gives error " + std::to_string(code);
    }
}

std::string RegistrationFailure(bool remove, HRESULT hr) {
    // The thread's last error is taken before anything else runs, since later calls, even those
    // that build the message, could replace it.
    const auto reason = static_cast<LONG>(GetLastError());
    std::string text = remove ? "unregistering the tool module failed" : "registering the tool module failed";
    if (reason != ERROR_SUCCESS) text += ": " + RegistryProblem(reason);
    return text + " (" + HResultText(hr) + ")";
}

bool RegistryReadable(std::string* error) {
    OLECHAR name[256];
    DWORD chars = 256;
    const LONG rc = RegEnumKeyExW(HKEY_CLASSES_ROOT, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
    // One enumeration step is enough to show that the file can be read: an empty root and a first
    // name too long for the buffer both count as readable.
    if (rc == ERROR_SUCCESS || rc == ERROR_NO_MORE_ITEMS || rc == ERROR_MORE_DATA) return true;
    *error = RegistryProblem(rc);
    return false;
}

std::string HResultText(HRESULT hr) {
    // The text takes 10 characters and a terminator, so 16 is enough for any 32-bit code.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

bool ToolCatalog::Read(std::string* error) {
    entries_.clear();
    std::vector<std::string> names;
    if (!RootKeyNames(&names, error)) return false;
    for (const std::string& name : names) {
        // Version-independent ProgIDs only: the prefix and a class name without a further ".".
        if (!StartsWithNoCase(name, kPrefix) || name.find('.', kPrefix.size()) != std::string::npos) continue;
        ToolEntry entry;
        entry.progId = name;
        // The cut goes by the prefix's length, 18, so it works whatever case the registry has the
        // prefix in.
        entry.className = name.substr(kPrefix.size());
        // A ProgID whose CLSID value is absent or malformed is left out and does not fail the
        // whole read.
        if (!GuidFromString(ReadText(name + "\\CLSID"), &entry.clsid)) continue;
        entry.serverPath = ReadText("CLSID\\" + GuidToString(entry.clsid) + "\\InprocServer32");
        entries_.push_back(std::move(entry));
    }
    recordPath_ = ReadText(kModuleRecord);
    // A malformed list leaves no classes, which IsCurrent takes as no valid registration, so Load
    // registers again.
    if (!ParseClassList(ReadText(kModuleRecord, u"Classes"), &recordClasses_)) recordClasses_.clear();
    return true;
}

// An empty class list has to be refused explicitly, because the loop below would accept it without
// checking anything. Paths are compared as exact text, so a registration made through another path
// counts as out of date.
bool ToolCatalog::IsCurrent() const {
    if (recordPath_ != module_.Path() || recordClasses_.empty()) return false;
    for (const CLSID& clsid : recordClasses_) {
        const auto registered = std::find_if(entries_.begin(), entries_.end(), [&](const ToolEntry& entry) {
            return entry.clsid == clsid && entry.serverPath == module_.Path();
        });
        if (registered == entries_.end()) return false;
    }
    return true;
}

bool ToolCatalog::Load(std::string* error) {
    if (!Read(error)) return false;
    if (IsCurrent()) return true;
    const HRESULT hr = module_.RegisterServer();
    if (FAILED(hr)) {
        *error = RegistrationFailure(false, hr);
        return false;
    }
    // The entries and the record still hold what was there before registering, so both are read
    // again.
    return Read(error);
}

HRESULT ToolCatalog::CreateTool(const ToolEntry& entry, ComPtr<IGPFunction>* tool) const {
    SetErrorInfo(0, nullptr);  // what a failure leaves is then about this tool
    ComPtr<IClassFactory> factory;
    // The factory is needed only to make this one object; its ComPtr releases it on return, and
    // the tool is handed over through the caller's pointer.
    HRESULT hr = module_.GetClassObject(entry.clsid, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, IID_IGPFunction, tool->PutVoid());
}

}  // namespace ncgp
