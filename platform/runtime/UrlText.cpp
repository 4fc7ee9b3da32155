#include "platform/runtime/UrlText.h"

namespace {
template <class Char>
std::basic_string<Char> Strip(std::basic_string_view<Char> text) {
    const Char scheme[] = {':', '/', '/', 0};
    const size_t start = text.find(scheme);
    if (start == std::basic_string_view<Char>::npos) return std::basic_string<Char>(text);
    const size_t host = start + 3;
    const Char ends[] = {'/', '?', '#', 0};
    size_t authorityEnd = text.find_first_of(ends, host);
    if (authorityEnd == std::basic_string_view<Char>::npos) authorityEnd = text.size();
    // The last '@' of the authority ends the user information: a password may hold '@' itself.
    const size_t at = text.substr(host, authorityEnd - host).rfind(Char('@'));
    if (at == std::basic_string_view<Char>::npos) return std::basic_string<Char>(text);
    std::basic_string<Char> shown(text.substr(0, host));
    shown += text.substr(host + at + 1);
    return shown;
}
}  // namespace

std::string UrlText::WithoutCredentials(std::string_view text) {
    return Strip(text);
}

std::u16string UrlText::WithoutCredentials(std::u16string_view text) {
    return Strip(text);
}
