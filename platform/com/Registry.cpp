/*
 * Serves the registry calls from a JSON tree that RegistryStore reads and writes. A key is an
 * object with optional members "keys" and "values", and a value is an object with "type" and
 * "data". A handle carries a path and rights, not a pointer into the tree, so calls that touch the
 * tree first resolve the handle, check what they need, then walk the path again inside a Read or
 * Write callback; a path that no longer leads anywhere answers ERROR_KEY_DELETED. Write callbacks
 * set *changed when they altered the tree. Live handles are kept in a set with its own lock, apart
 * from the store's.
 */
#include "platform/com/Registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/com/CaseMapping.h"
#include "platform/com/RegistryStore.h"
#include "platform/com/TextEncoding.h"

using nlohmann::json;

struct RegistryKeyHandle {
    std::vector<std::string> path;  // names below the root as stored (UTF-8)
    // The rights asked for at open or create, recorded as given; later calls test them with
    // Allowed.
    REGSAM access = 0;
};

// A fixed number, not the address of an object: it must be compared with and never dereferenced,
// which is why Resolve and RegCloseKey test for it first.
const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));

namespace {
// Counted in UTF-16 units, since SplitPath measures a name before converting it to UTF-8.
constexpr std::size_t kMaxKeyNameChars = 255;
constexpr std::size_t kMaxValueNameChars = 16383;
constexpr const char* kRootName = "HKEY_CLASSES_ROOT";

// ---- handles ----

std::mutex& HandleLock() {
    // Allocated once and not deleted, so the lock can still be used while static objects are being
    // destroyed at exit. LiveHandles does the same for the set.
    static std::mutex* m = new std::mutex();
    return *m;
}

std::unordered_set<HKEY>& LiveHandles() {
    static auto* handles = new std::unordered_set<HKEY>();
    return *handles;
}

// The key's path and rights; false for a handle that is not open.
bool Resolve(HKEY key, std::vector<std::string>* path, REGSAM* access) {
    // The root is not in the live set, so it has to be answered before the lookup; its path is
    // empty.
    if (key == HKEY_CLASSES_ROOT) {
        path->clear();
        *access = KEY_ALL_ACCESS;
        return true;
    }
    // Path and rights are copied out under the lock, so the caller can go on with them even if
    // another thread closes the handle right afterwards.
    std::lock_guard<std::mutex> guard(HandleLock());
    // The lookup compares the pointer's value only. The handle may be read after this test and not
    // before, because a closed one points to freed memory.
    if (key == nullptr || LiveHandles().count(key) == 0) return false;
    *path = key->path;
    *access = key->access;
    return true;
}

// The new handle belongs to the live set from here on and is freed by RegCloseKey. *result is
// written only on success.
LONG NewHandle(std::vector<std::string> path, REGSAM access, HKEY* result) {
    auto* h = new (std::nothrow) RegistryKeyHandle{std::move(path), access};
    if (h == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    std::lock_guard<std::mutex> guard(HandleLock());
    LiveHandles().insert(h);
    *result = h;
    return ERROR_SUCCESS;
}

// ---- names ----

std::u16string Folded(std::u16string_view name) {
    std::u16string f(name);
    // Folds one UTF-16 unit at a time, so the length stays the same and the halves of a surrogate
    // pair are folded separately.
    for (char16_t& c : f) c = CaseMapping::Fold(c);
    return f;
}

std::u16string FoldedUtf8(const std::string& name) {
    return Folded(TextEncoding::Utf8ToUtf16(name));
}

// Splits a '\'-separated path into UTF-8 names; false for an empty or over-long component.
bool SplitPath(LPCWSTR subKey, std::vector<std::string>* names) {
    names->clear();
    // No sub-key is a valid path of no names, which callers take as the key itself.
    if (subKey == nullptr || *subKey == 0) return true;
    std::u16string_view rest(subKey);
    while (true) {
        const std::size_t cut = rest.find(u'\\');
        const std::u16string_view name = rest.substr(0, cut);
        // "A\B" gives A and B. A leading, doubled or trailing '\' leaves an empty name and fails:
        // in "A\" the rest after the cut is empty.
        if (name.empty() || name.size() > kMaxKeyNameChars) return false;
        names->push_back(TextEncoding::Utf16ToUtf8(name));
        if (cut == std::u16string_view::npos) return true;
        rest.remove_prefix(cut + 1);
    }
}

// A null name and an empty one both become the empty string, the name under which the default
// value is stored.
std::string ValueName(LPCWSTR name) {
    return name ? TextEncoding::Utf16ToUtf8(name) : std::string();
}

// ---- the tree ----

// The member of `object` whose name equals `name` without regard to case, or end().
template <class Json>
auto FindFolded(Json& object, const std::string& name) {
    // A name spelled as stored is found by the tree's own lookup; only other spellings need folding.
    if (auto exact = object.find(name); exact != object.end()) return exact;
    // With "Clsid" stored and "CLSID" asked for, the exact lookup misses and this scan compares
    // the folded forms one by one. Code that inserts a name looks here first, so it does not add a
    // second spelling of an existing one.
    const std::u16string wanted = FoldedUtf8(name);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (FoldedUtf8(it.key()) == wanted) return it;
    return object.end();
}

// The test for "keys" must come first: on a tree that can be changed, operator[] would add an
// empty member to a key that was only being looked at.
json* Child(json& key, const std::string& name) {
    if (!key.contains("keys")) return nullptr;
    json& keys = key["keys"];
    auto it = FindFolded(keys, name);
    return it == keys.end() ? nullptr : &*it;
}

// The same for a tree that is only read. Here operator[] requires the member to exist, so the test
// for "keys" is a precondition of the next step.
const json* Child(const json& key, const std::string& name) {
    if (!key.contains("keys")) return nullptr;
    const json& keys = key["keys"];
    auto it = FindFolded(keys, name);
    return it == keys.end() ? nullptr : &*it;
}

// Follows the path from the root key and gives null at the first name not found; an empty path
// gives the root key itself. One template serves both kinds of tree, so a Read callback gets a
// const pointer and a Write callback one it can change through.
template <class Json>
Json* Walk(Json& root, const std::vector<std::string>& path) {
    Json* k = &root[kRootName];
    for (const std::string& name : path) {
        k = Child(*k, name);
        if (k == nullptr) return nullptr;
    }
    return k;
}

// Stored names along a path, in the case they were created with.
bool StoredPath(const json& root, const std::vector<std::string>& path, std::vector<std::string>* stored) {
    // The same descent as Walk, but it collects the names found instead of the names asked for.
    // Handles are given these spellings, so later walks normally succeed at the exact lookup and
    // need no folding.
    const json* k = &root[kRootName];
    stored->clear();
    for (const std::string& name : path) {
        if (!k->contains("keys")) return false;
        const json& keys = (*k)["keys"];
        auto it = FindFolded(keys, name);
        if (it == keys.end()) return false;
        stored->push_back(it.key());
        k = &*it;
    }
    return true;
}

// The first path is taken by value, so appending to it leaves the caller's own path alone.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sub-key names in enumeration order (by folded name, then by stored name for a stable order).
std::vector<std::string> SortedNames(const json& object) {
    // The JSON object iterates by the bytes of the stored names, where "B" comes before "a".
    // Pairing each name with its folded form and sorting the pairs puts "a" first.
    std::vector<std::pair<std::u16string, std::string>> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.emplace_back(FoldedUtf8(it.key()), it.key());
    std::sort(names.begin(), names.end());
    std::vector<std::string> r;
    for (auto& n : names) r.push_back(std::move(n.second));
    return r;
}

// The sorted sub-key names of the key enumerated last, kept while the tree is unchanged, so that a walk over
// every index sorts once. Used only inside RegistryStore::Read, under the store's lock.
struct EnumeratedKey {
    // The store's generation when the names were sorted; another number means the tree may have
    // changed and the names are sorted anew.
    unsigned long long generation = 0;
    std::vector<std::string> path;
    std::vector<std::string> names;
};

// Gives a reference into the one shared cache, which the next call for another key overwrites. The
// caller must copy what it needs before leaving its Read callback. Listing 200 sub-keys in a row
// sorts once; switching between two keys sorts at each switch.
const std::vector<std::string>& EnumerationNames(const json& keys, const std::vector<std::string>& path) {
    static auto* last = new EnumeratedKey();
    const unsigned long long generation = RegistryStore::Instance().Generation();
    // Both must match: the generation alone would hand one key's names to another, and the path
    // alone would miss added or deleted sub-keys.
    if (last->generation != generation || last->path != path) {
        last->names = SortedNames(keys);
        last->path = path;
        last->generation = generation;
    }
    return last->names;
}

// Null marks a type that cannot be stored, REG_NONE among them; MakeValue turns it into
// ERROR_INVALID_PARAMETER.
const char* TypeName(DWORD type) {
    switch (type) {
        case REG_SZ:
            return "REG_SZ";
        case REG_EXPAND_SZ:
            return "REG_EXPAND_SZ";
        case REG_BINARY:
            return "REG_BINARY";
        case REG_DWORD:
            return "REG_DWORD";
        default:
            return nullptr;
    }
}

// Turns TypeName's texts back into numbers. Any other text counts as REG_BINARY, so a new type has
// to be added in both functions.
DWORD TypeOf(const json& value) {
    const std::string& t = value["type"].get_ref<const std::string&>();
    if (t == "REG_SZ") return REG_SZ;
    if (t == "REG_EXPAND_SZ") return REG_EXPAND_SZ;
    if (t == "REG_DWORD") return REG_DWORD;
    return REG_BINARY;
}

std::string Hex(const BYTE* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    // The comma keeps both appends in the loop body: high digit first, then low, so the bytes 0A
    // FF become "0aff".
    for (std::size_t i = 0; i < n; ++i) s += digits[data[i] >> 4], s += digits[data[i] & 15];
    return s;
}

std::vector<BYTE> Unhex(const std::string& s) {
    // Setting bit 0x20 turns an upper-case letter into lower case, so both are read: 'F' becomes
    // 'f', and 'f' - 'a' + 10 is 15. The input is expected to be hex digits.
    auto nibble = [](char c) { return static_cast<BYTE>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10); };
    std::vector<BYTE> r;
    // Testing i + 1 keeps the second digit of a pair within the text; a single digit left at the
    // end is ignored.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        r.push_back(static_cast<BYTE>(nibble(s[i]) << 4 | nibble(s[i + 1])));
    return r;
}

// The stored value as the bytes RegQueryValueExW hands out.
std::vector<BYTE> Bytes(const json& value) {
    const DWORD type = TypeOf(value);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::u16string text = TextEncoding::Utf8ToUtf16(value["data"].get_ref<const std::string&>());
        // Puts back the terminator that MakeValue leaves out. "ab" is handed out as three units, 6
        // bytes.
        text.push_back(0);
        std::vector<BYTE> r(text.size() * sizeof(char16_t));
        std::memcpy(r.data(), text.data(), r.size());
        return r;
    }
    if (type == REG_DWORD) {
        // JSON holds the number as a 64-bit unsigned one; the low 32 bits are kept and copied in
        // the machine's byte order, as MakeValue read them.
        const auto v = static_cast<std::uint32_t>(value["data"].get<std::uint64_t>());
        std::vector<BYTE> r(4);
        std::memcpy(r.data(), &v, 4);
        return r;
    }
    return Unhex(value["data"].get_ref<const std::string&>());
}

// Checks the caller's bytes against the type and builds the stored form. *out is assigned only on
// success.
LONG MakeValue(DWORD type, const BYTE* data, DWORD bytes, json* out) {
    const char* name = TypeName(type);
    if (name == nullptr) return ERROR_INVALID_PARAMETER;
    // Null data is accepted with a length of zero, which stores an empty text or empty binary
    // value.
    if (data == nullptr && bytes != 0) return ERROR_INVALID_PARAMETER;
    json v{{"type", name}};
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // Text comes in 2-byte units, so an odd length cannot be whole.
        if (bytes % 2 != 0) return ERROR_INVALID_PARAMETER;
        std::u16string text(bytes / 2, u'\0');
        if (bytes) std::memcpy(text.data(), data, bytes);
        // L"ab" passed as 6 bytes with its terminator or as 4 without is stored alike. Just one
        // zero is dropped; further zeros stay part of the text.
        if (!text.empty() && text.back() == 0) text.pop_back();  // the terminator is implied in the file
        v["data"] = TextEncoding::Utf16ToUtf8(text);
    } else if (type == REG_DWORD) {
        // With the null test above, a length of 4 also guarantees that there is data to copy from.
        if (bytes != 4) return ERROR_INVALID_PARAMETER;
        std::uint32_t d = 0;
        std::memcpy(&d, data, 4);
        v["data"] = d;
    } else {
        v["data"] = Hex(data, bytes);
    }
    *out = std::move(v);
    return ERROR_SUCCESS;
}

// ---- the dump ----

std::string Quoted(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        // Working byte by byte is fine for UTF-8, because the bytes of '"' and '\' do not occur
        // inside a longer character.
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

std::string ValueText(const json& value) {
    const DWORD type = TypeOf(value);
    if (type == REG_SZ) return Quoted(value["data"].get_ref<const std::string&>());
    if (type == REG_EXPAND_SZ) return "expand:" + Quoted(value["data"].get_ref<const std::string&>());
    if (type == REG_DWORD) {
        // "dword:" and eight digits take 14 characters, 15 with the terminator.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x",
                      static_cast<unsigned>(value["data"].get<std::uint64_t>()));
        return buffer;
    }
    const std::string& hex = value["data"].get_ref<const std::string&>();
    std::string r = "hex:";
    // The stored digits are already in pairs, so "01ff" becomes "hex:01,ff" with a comma before
    // every pair but the first. An empty value gives just "hex:".
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        if (i) r += ',';
        r += hex.substr(i, 2);
    }
    return r;
}

// Appends the key's line, then its values, then each sub-key by recursion, so a key's own values
// stay directly below it. The names come from the very object they are looked up in, which the
// const operator[] relies on.
void DumpKey(const json& key, const std::string& path, std::string* out) {
    *out += path + "\n";
    if (key.contains("values")) {
        const json& values = key["values"];
        for (const std::string& name : SortedNames(values))
            *out += "  " + (name.empty() ? std::string("@") : Quoted(name)) + " = " +
                    ValueText(values[name]) + "\n";
    }
    if (key.contains("keys")) {
        const json& keys = key["keys"];
        for (const std::string& name : SortedNames(keys)) DumpKey(keys[name], path + "\\" + name, out);
    }
}

// Every needed bit must be granted. KEY_READ (0x20019) contains KEY_QUERY_VALUE (0x1) but not
// KEY_SET_VALUE (0x2), so it allows reading values and refuses setting them.
bool Allowed(REGSAM granted, REGSAM needed) {
    return (granted & needed) == needed;
}
}  // namespace

// Walks down from the handle's key and adds what is missing on the way, all inside one Write
// callback, so the path is looked up and completed in one step. The handle is made only after the
// store has answered success.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*keyClass*/, DWORD /*options*/,
                     REGSAM access, const void* /*security*/, HKEY* result, DWORD* disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> base, names;
    REGSAM granted = 0;
    if (!Resolve(key, &base, &granted)) return ERROR_INVALID_HANDLE;
    if (!SplitPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
    std::vector<std::string> stored;
    bool created = false;
    LONG code = RegistryStore::Instance().Write([&](json& root, bool* changed) -> LONG {
        json* k = Walk(root, base);
        if (k == nullptr) return ERROR_KEY_DELETED;
        for (const std::string& name : names) {
            json* next = Child(*k, name);
            if (next == nullptr) {
                // Adding a key needs the right, opening existing ones does not. The test matters
                // at the first missing name only, before anything has been added, so a refusal
                // leaves the tree as it was; names further down lie inside the key just created.
                if (!created && !Allowed(granted, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
                (*k)["keys"][name] = json::object();
                next = &(*k)["keys"][name];
                created = true;
            }
            // Below a newly created key there is nothing yet, so each remaining name is missing
            // too and gets created in turn.
            k = next;
        }
        *changed = created;
        // Read back after creation, so that the handle gets the existing spelling for old keys and
        // the caller's for new ones.
        return StoredPath(root, Joined(base, names), &stored) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    });
    if (code != ERROR_SUCCESS) return code;
    // One created key anywhere along the path is enough to report REG_CREATED_NEW_KEY.
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return NewHandle(std::move(stored), access, result);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM access, HKEY* result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> base, names, stored;
    REGSAM granted = 0;
    if (!Resolve(key, &base, &granted)) return ERROR_INVALID_HANDLE;
    if (!SplitPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
    LONG code = RegistryStore::Instance().Read([&](const json& root) -> LONG {
        // Checked apart from the full path to tell two failures from each other: the handle's own
        // key is gone, or the sub-key below it is not there.
        if (Walk(root, base) == nullptr) return ERROR_KEY_DELETED;
        return StoredPath(root, Joined(base, names), &stored) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (code != ERROR_SUCCESS) return code;
    return NewHandle(std::move(stored), access, result);
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    {
        std::lock_guard<std::mutex> guard(HandleLock());
        // Erasing under the lock decides who frees the handle: of two threads closing it at once,
        // one finds it and the other gets ERROR_INVALID_HANDLE.
        if (key == nullptr || LiveHandles().erase(key) == 0) return ERROR_INVALID_HANDLE;
    }
    // No lock is needed any more: the handle has left the set, and Resolve reads a handle only
    // while holding the lock and finding it there.
    delete key;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD dataBytes) {
    std::vector<std::string> path;
    REGSAM granted = 0;
    if (!Resolve(key, &path, &granted)) return ERROR_INVALID_HANDLE;
    if (!Allowed(granted, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const std::string name = ValueName(valueName);
    if (valueName && std::char_traits<char16_t>::length(valueName) > kMaxValueNameChars)
        return ERROR_INVALID_PARAMETER;
    // The value is built and checked before the store is entered, so bad arguments cost no lock
    // and no file access.
    json value;
    LONG code = MakeValue(type, data, dataBytes, &value);
    if (code != ERROR_SUCCESS) return code;
    return RegistryStore::Instance().Write([&](json& root, bool* changed) -> LONG {
        json* k = Walk(root, path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        json& values = (*k)["values"];
        // operator[] has just added a null member if the key had no values; it must become an
        // object before names can be looked up in it.
        if (values.is_null()) values = json::object();
        auto it = FindFolded(values, name);
        if (it != values.end()) {
            if (*it == value) return ERROR_SUCCESS;  // unchanged: nothing to write
            *it = value;                             // keeps the name's first spelling
        } else {
            values[name] = value;
        }
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* dataBytes) {
    std::vector<std::string> path;
    REGSAM granted = 0;
    if (!Resolve(key, &path, &granted)) return ERROR_INVALID_HANDLE;
    if (!Allowed(granted, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data != nullptr && dataBytes == nullptr) return ERROR_INVALID_PARAMETER;
    const std::string name = ValueName(valueName);
    return RegistryStore::Instance().Read([&](const json& root) -> LONG {
        const json* k = Walk(root, path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        if (!k->contains("values")) return ERROR_FILE_NOT_FOUND;
        const json& values = (*k)["values"];
        auto it = FindFolded(values, name);
        if (it == values.end()) return ERROR_FILE_NOT_FOUND;
        const std::vector<BYTE> bytes = Bytes(*it);
        // Set before the size is looked at, so the caller learns the type even when the answer is
        // ERROR_MORE_DATA.
        if (type) *type = TypeOf(*it);
        if (dataBytes == nullptr) return ERROR_SUCCESS;
        // The buffer size has to be saved before the needed size replaces it. For "ab" and a
        // buffer of 4 bytes, *dataBytes becomes 6, the answer is ERROR_MORE_DATA and the buffer is
        // not touched.
        const DWORD room = *dataBytes;
        *dataBytes = static_cast<DWORD>(bytes.size());
        if (data == nullptr) return ERROR_SUCCESS;
        if (room < bytes.size()) return ERROR_MORE_DATA;
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    std::vector<std::string> path;
    REGSAM granted = 0;
    if (!Resolve(key, &path, &granted)) return ERROR_INVALID_HANDLE;
    if (!Allowed(granted, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const std::string name = ValueName(valueName);
    return RegistryStore::Instance().Write([&](json& root, bool* changed) -> LONG {
        json* k = Walk(root, path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        if (!k->contains("values")) return ERROR_FILE_NOT_FOUND;
        json& values = (*k)["values"];
        auto it = FindFolded(values, name);
        if (it == values.end()) return ERROR_FILE_NOT_FOUND;
        values.erase(it);
        // Removes the empty object along with the last value, so the key is stored like one that
        // never had values.
        if (values.empty()) k->erase("values");
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* /*reserved*/, LPWSTR keyClass,
                   DWORD* classChars, FILETIME* lastWrite) {
    if (name == nullptr || nameChars == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<std::string> path;
    REGSAM granted = 0;
    if (!Resolve(key, &path, &granted)) return ERROR_INVALID_HANDLE;
    if (!Allowed(granted, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    // The name is copied here inside the callback, because the list it comes from is shared and
    // may be replaced once the store's lock is released.
    std::u16string found;
    LONG code = RegistryStore::Instance().Read([&](const json& root) -> LONG {
        const json* k = Walk(root, path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        if (!k->contains("keys")) return ERROR_NO_MORE_ITEMS;
        const std::vector<std::string>& names = EnumerationNames((*k)["keys"], path);
        // The index counts in the present sorted order. Deleting a sub-key moves the later ones
        // down by one, so a loop that deletes as it goes should keep asking for index 0 or collect
        // the names first.
        if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
        found = TextEncoding::Utf8ToUtf16(names[index]);
        return ERROR_SUCCESS;
    });
    if (code != ERROR_SUCCESS) return code;
    // "CLSID" needs room for 6 characters and is reported as 5. When the room is too small,
    // *nameChars keeps the caller's number.
    if (*nameChars < found.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(char16_t));
    *nameChars = static_cast<DWORD>(found.size());
    if (keyClass && classChars && *classChars > 0) keyClass[0] = 0;
    if (classChars) *classChars = 0;
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    std::vector<std::string> base, names;
    REGSAM granted = 0;
    if (!Resolve(key, &base, &granted)) return ERROR_INVALID_HANDLE;
    if (!SplitPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
    // With an empty subKey the target is the handle's own key, which is then deleted itself.
    const std::vector<std::string> target = Joined(base, names);
    if (target.empty()) return ERROR_ACCESS_DENIED;  // the root itself
    return RegistryStore::Instance().Write([&](json& root, bool* changed) -> LONG {
        if (Walk(root, base) == nullptr) return ERROR_KEY_DELETED;
        // The parent is needed because a key is removed by erasing it from its parent's "keys".
        // The target has at least one name here, so end() - 1 is valid.
        json* parent = Walk(root, std::vector<std::string>(target.begin(), target.end() - 1));
        if (parent == nullptr || !parent->contains("keys")) return ERROR_FILE_NOT_FOUND;
        json& keys = (*parent)["keys"];
        auto it = FindFolded(keys, target.back());
        if (it == keys.end()) return ERROR_FILE_NOT_FOUND;
        // Only sub-keys block the deletion; the key's values go with it.
        if (it->contains("keys") && !(*it)["keys"].empty()) return ERROR_ACCESS_DENIED;
        keys.erase(it);
        // A parent without sub-keys keeps no empty "keys" member, in step with how RegDeleteValueW
        // treats "values".
        if (keys.empty()) parent->erase("keys");
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegistryDump(HKEY key, std::string* text) {
    if (text == nullptr) return ERROR_INVALID_PARAMETER;
    text->clear();
    std::vector<std::string> path;
    REGSAM granted = 0;
    if (!Resolve(key, &path, &granted)) return ERROR_INVALID_HANDLE;
    return RegistryStore::Instance().Read([&](const json& root) -> LONG {
        const json* k = Walk(root, path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        std::string full = kRootName;
        // The handle's path holds the stored spellings, so the dump shows them whatever case the
        // key was opened with.
        for (const std::string& name : path) full += "\\" + name;
        DumpKey(*k, full, text);
        return ERROR_SUCCESS;
    });
}

std::string RegistryFilePath() {
    return RegistryStore::CurrentPath();
}

// open_ is true only when the batch really began, and it guards the matching EndBatch call. It is
// computed from status_, which must therefore stay declared before it.
RegistryBatch::RegistryBatch()
    : status_(RegistryStore::Instance().BeginBatch()), open_(status_ == ERROR_SUCCESS) {}

// Only the first call on an open batch ends it. Later calls, the destructor's included, just
// repeat the stored result; if the batch never began, that is the failure from BeginBatch.
LONG RegistryBatch::Finish() {
    if (!open_) return status_;
    open_ = false;
    status_ = RegistryStore::Instance().EndBatch(true);
    return status_;
}

// Clearing open_ keeps the destructor's Finish from ending the batch a second time.
void RegistryBatch::Abandon() {
    if (!open_) return;
    open_ = false;
    RegistryStore::Instance().EndBatch(false);
}
