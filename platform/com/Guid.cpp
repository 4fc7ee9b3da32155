/*
 * Converts GUIDs to and from their braced text. Parsing checks the length and punctuation first,
 * then reads the hexadecimal fields at fixed positions.
 */
#include "platform/com/Guid.h"

#include <cctype>
#include <cstdio>

std::string GuidToString(REFGUID g) {
    // 38 characters and the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The caller must ensure that pos + digits lies within the text; up to 8 digits fit the 32-bit
// result.
bool ReadHex(const std::string& text, std::size_t pos, std::size_t digits, std::uint32_t* out) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        int d = HexDigit(text[pos + i]);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    *out = v;
    return true;
}
}  // namespace

bool GuidFromString(const std::string& t, GUID* guid) {
    // The length test comes first, so the fixed indexes here and below stay in bounds.
    if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' ||
        t[24] != '-')
        return false;
    GUID g{};
    std::uint32_t v = 0;
    if (!ReadHex(t, 1, 8, &g.Data1)) return false;
    if (!ReadHex(t, 10, 4, &v)) return false;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(t, 15, 4, &v)) return false;
    g.Data3 = static_cast<std::uint16_t>(v);
    // Two digits per byte; the jump from 22 to 25 skips the dash at 24. The result is stored only
    // once every field has parsed.
    const std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(t, bytePos[i], 2, &v)) return false;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    *guid = g;
    return true;
}
