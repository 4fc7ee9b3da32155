#pragma once
// Guid: a GUID value with comparison and the braced text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal, 38 characters; parsing ignores case).

#include <compare>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"

class Guid {
  public:
    Guid() : g_(GUID_NULL) {}
    Guid(const GUID& g) : g_(g) {}

    // False (and *out unchanged) when the text is not a braced GUID.
    static bool Parse(std::u16string_view text, Guid* out);
    static bool Parse(std::string_view text, Guid* out);

    const GUID& Get() const { return g_; }
    operator const GUID&() const { return g_; }
    bool IsNull() const { return IsEqualGUID(g_, GUID_NULL); }
    std::u16string ToString() const;
    std::string ToUtf8String() const;

    friend bool operator==(const Guid& a, const Guid& b) { return IsEqualGUID(a.g_, b.g_); }
    // Byte order of the in-memory value; any fixed order serves for sorted containers.
    friend std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
        const int c = std::memcmp(&a.g_, &b.g_, sizeof(GUID));
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

  private:
    GUID g_;
};
