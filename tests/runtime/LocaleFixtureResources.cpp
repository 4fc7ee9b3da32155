// A localized resource module: registers its string table while it is loaded.
#include "platform/runtime/StringTableRegistry.h"

namespace {
struct Entry {
    unsigned id;
    const char16_t* text;
};
constexpr Entry kTable[] = {{2024, u"netCDF-Eingabedatei"}, {2076, u"Ausgabe-Beschreibungsdatei"}};

struct Registration {
    Registration() { StringTableRegistry::Register(Self(), kTable, 2); }
    ~Registration() { StringTableRegistry::Unregister(Self()); }
    static HMODULE Self() { return ModuleFromAddress(reinterpret_cast<const void*>(&Self)); }
};
const Registration registration;
}  // namespace
