/*
 * Keeps one process-wide map from class identifier to creator function and makes objects through
 * it. Registering, removing and looking up share one mutex, and a later registration for the same
 * identifier replaces the earlier one.
 */
#include "platform/runtime/ClassTable.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace {
// Orders identifiers by their raw bytes; the order means nothing, but it is consistent, which is
// all the map needs.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct Table {
    std::mutex lock;
    std::map<GUID, HostClassCreator, GuidLess> creators;
};

// Built on first use, so that registrations from other libraries' static initialisers always find it.
Table& TheTable() {
    static Table* table = new Table();  // never destroyed: registrations may outlive static destruction order
    return *table;
}
}  // namespace

namespace HostClassTable {
void Register(REFCLSID clsid, HostClassCreator creator) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.creators[clsid] = creator;
}

void Unregister(REFCLSID clsid) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.creators.erase(clsid);
}

bool IsRegistered(REFCLSID clsid) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.creators.count(clsid) != 0;
}
}  // namespace HostClassTable

HRESULT AfCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*context*/, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    HostClassCreator creator = nullptr;
    {
        // The lock covers only the lookup. The creator runs after it is released, so a constructor
        // that registers or creates another class does not deadlock on this non-recursive mutex.
        Table& t = TheTable();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.creators.find(clsid);
        if (it == t.creators.end()) return REGDB_E_CLASSNOTREG;
        creator = it->second;
    }
    return creator(riid, object);
}
