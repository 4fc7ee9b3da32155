/*
 * Reduces an exception's message to its first line, with a fixed text when that line is empty.
 */
#include "module/describe/FailureText.h"

#include <string_view>

#include "platform/runtime/String816.h"

std::u16string FailureText(const std::exception& failure) {
    std::string_view text = failure.what() ? failure.what() : "";
    text = text.substr(0, text.find('\n'));
    if (text.empty()) return u"unknown failure";
    return String816(text).Str();
}
