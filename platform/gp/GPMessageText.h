#pragma once
// The text of a message as the message keeps it: UTF-8, half the size of UTF-16 for the texts messages
// mostly hold (a table message can hold megabytes). An unpaired surrogate is kept as the three bytes of its
// own value, so that every UTF-16 text comes back exactly as it was given.

#include <string>
#include <string_view>

#include "platform/com/Bstr.h"

namespace GPMessageText {
std::string Encode(std::u16string_view text);
std::u16string Decode(std::string_view encoded);
// Whether the encoded text decodes to `text`, without decoding it into a copy.
bool Equal(std::string_view encoded, std::u16string_view text);
// A new BSTR holding the decoded text (E_POINTER for null, E_OUTOFMEMORY when it cannot be allocated).
HRESULT CopyOut(std::string_view encoded, BSTR* out);
}  // namespace GPMessageText
