#pragma once
// Conversions the "SelectByDimension" tool shows values with: a VARIANT type change whose dates become ISO
// 8601 texts (the date alone at midnight), and a String made from a format.

#include "platform/com/Variant.h"
#include "platform/runtime/String.h"

// E_INVALIDARG for a null argument; "<?>" for a date before the year 100 or from the year 10000 on; E_FAIL
// for a date that cannot be formatted; otherwise the fixed type-change rules. `flags` is not used;
// destination and source may be the same VARIANT.
HRESULT ChangeVariantTypeForDisplay(VARIANT* destination, const VARIANT* source, std::uint16_t flags,
                                    VARTYPE type);

String FormatString(const OLECHAR* format, ...);
