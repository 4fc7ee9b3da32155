#pragma once
// URLs as they may be shown: a URL's user name and password ("scheme://user:password@host/...") are never
// printed, logged or kept in a document, so every text that names a data set by its URL passes through here.

#include <string>
#include <string_view>

namespace UrlText {
// The text with the user information of its authority removed; any other text as it is.
std::string WithoutCredentials(std::string_view text);
std::u16string WithoutCredentials(std::u16string_view text);
}  // namespace UrlText
