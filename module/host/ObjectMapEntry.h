#pragma once
// One record of the object map: a tool class with its class factory.

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace vorn {

enum class ThreadingModel : std::int32_t { None = 0, Apartment = 1 };

struct ObjectMapEntry {
    static constexpr int CategorySlots = 5;

    const CLSID* clsid = nullptr;
    const OLECHAR* className = nullptr;
    IClassFactory* factory = nullptr;  // the entry owns one reference
    const CATID* implementedCategories[CategorySlots] = {};
    ThreadingModel threadingModel = ThreadingModel::None;
};

// Gives back the entry's factory reference and clears the entry's identifier, name, factory and categories.
void ReleaseObjectMapEntry(ObjectMapEntry& entry);

}  // namespace vorn
