#pragma once
// Small text helpers of the framework's objects: out-parameters, null-safe views, comparisons without case.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/runtime/String.h"

namespace GPText {

inline std::u16string_view View(const OLECHAR* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// A new BSTR for an out-parameter (E_POINTER for null, E_OUTOFMEMORY when it cannot be allocated).
HRESULT CopyOut(std::u16string_view text, BSTR* out);

// Stores an in-parameter text (null is the empty text) in a member; E_OUTOFMEMORY when it cannot be copied.
HRESULT Assign(std::u16string& field, const OLECHAR* text);

inline bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    return String::CompareNoCase(a, b) == 0;
}

// Blanks around the text removed.
std::u16string Trim(std::u16string_view text);

// Splits at any of the separators; pieces are trimmed, and empty pieces kept.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separators);

// The extension after the last '.' of the last path part, without the dot; empty when there is none.
std::u16string Extension(std::u16string_view path);

// Numbers in the "C" form, independent of the locale. The whole text (blanks around it aside) must be the
// number.
bool ParseLong(std::u16string_view text, LONG* value);
bool ParseDouble(std::u16string_view text, double* value);
// The shortest text that reads back as the same double.
std::u16string FormatDouble(double value);
std::u16string FormatLong(LONG value);

}  // namespace GPText
