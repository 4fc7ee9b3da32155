#pragma once
// Host classes created by class identifier. Each platform area adds its classes to one process-wide table
// when its library loads (a static HostClassRegistration per class); AfCreateInstance looks them up.

#include <new>

#include "platform/com/IUnknown.h"

// Creates a new object of the class, not aggregated, and answers the query for riid into *object.
using HostClassCreator = HRESULT (*)(REFIID riid, void** object);

// Creates an object of a registered host class and asks it for riid. Aggregation is not supported by host
// classes: a non-null outer gives CLASS_E_NOAGGREGATION. An unknown class gives REGDB_E_CLASSNOTREG; a null
// out pointer E_POINTER. `context` is accepted for the callers' sake and not examined.
HRESULT AfCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

template <class I>
HRESULT AfCreateInstance(REFCLSID clsid, I** object) {
    return AfCreateInstance(clsid, nullptr, 23, I::iid, reinterpret_cast<void**>(object));
}

namespace HostClassTable {
// Adds or replaces the creator of a class. Tests use it to put a recording object in place of a host class.
void Register(REFCLSID clsid, HostClassCreator creator);
void Unregister(REFCLSID clsid);
bool IsRegistered(REFCLSID clsid);
}  // namespace HostClassTable

// Registers one class at static-initialisation time of the library that defines it.
struct HostClassRegistration {
    HostClassRegistration(REFCLSID clsid, HostClassCreator creator) {
        HostClassTable::Register(clsid, creator);
    }
};

// Creator for a class T that has a default constructor, a reference count starting at 1, and QueryInterface.
template <class T>
HRESULT CreateHostObject(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    T* p = nullptr;
    try {
        p = new T();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    HRESULT hr = p->QueryInterface(riid, object);
    p->Release();
    return hr;
}
