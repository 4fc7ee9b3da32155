#pragma once
// Type changes of automation values with fixed rules that never depend on the process locale:
//   numbers to text   integers in decimal; doubles in the shortest form that reads back to the same value
//   (floats
//                     likewise at single precision); "NaN", "Infinity", "-Infinity"
//   dates to text     the ISO 8601 form of DateTime ("2024-03-01", "2024-03-01T06:30:00")
//   booleans to text  "true", "false"
//   text to numbers   blanks around the number allowed, the whole remaining text must be the number ('.'
//   decimal
//                     sign, exponent allowed); integers from a text with a fraction are rounded
//   text to boolean   "true"/"false" in any case, or a number (non-zero is true)
//   text to date      the ISO 8601 forms DateTime parses
//   to integers       rounded half to even; out of range gives DISP_E_OVERFLOW, as do NaN and infinities
//   booleans          true is -1 (VARIANT_TRUE) as a number, false 0
//   empty             converts to 0, false, the empty text or the date 0
// Null converts to nothing but empty or null; interfaces and arrays convert only to their own type. A failed
// change gives DISP_E_TYPEMISMATCH (a text that does not read as the type), DISP_E_OVERFLOW or
// DISP_E_BADVARTYPE, and leaves dest unchanged. dest may be the same variant as source.

#include "platform/com/Variant.h"

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, std::uint16_t flags, VARTYPE vt);
// As VariantChangeType; the locale identifier is accepted for the callers' sake and not examined.
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* source, DWORD lcid, std::uint16_t flags,
                            VARTYPE vt);
