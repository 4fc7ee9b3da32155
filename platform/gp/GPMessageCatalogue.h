#pragma once
// The texts of the host message numbers. A text may hold "%s" insertions, filled in order; "%%" is a percent
// sign.

#include <string>
#include <string_view>

#include "platform/com/Types.h"
#include "platform/gp/GPMessageNumbers.h"

namespace GPMessageCatalogue {
// The text of number, or null when the catalogue has none.
const char16_t* Find(LONG number);
// The text with its insertions filled; a number without a text gives "Message <number>." followed by the
// texts.
std::u16string Format(LONG number, std::u16string_view text1, std::u16string_view text2);
// Fills the "%s" insertions of pattern in order (missing texts are empty).
std::u16string Fill(std::u16string_view pattern, std::u16string_view text1, std::u16string_view text2);
}  // namespace GPMessageCatalogue
