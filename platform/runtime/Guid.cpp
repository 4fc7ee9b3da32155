#include "platform/runtime/Guid.h"

bool Guid::Parse(std::string_view text, Guid* out) {
    GUID g;
    if (out == nullptr || !GuidFromString(std::string(text), &g)) return false;
    *out = Guid(g);
    return true;
}

bool Guid::Parse(std::u16string_view text, Guid* out) {
    std::string narrow;
    for (char16_t c : text) {
        if (c >= 0x80) return false;
        narrow += static_cast<char>(c);
    }
    return Parse(std::string_view(narrow), out);
}

std::string Guid::ToUtf8String() const {
    return GuidToString(g_);
}

std::u16string Guid::ToString() const {
    const std::string s = GuidToString(g_);
    return std::u16string(s.begin(), s.end());
}
