#pragma once
// Conversions between narrow text in the system code page and wide text. On this platform the system code
// page is UTF-8, whatever the process locale says: file names, NetCDF names and attribute texts are read and
// written as UTF-8. Ill-formed UTF-8 becomes U+FFFD; unpaired UTF-16 surrogates become U+FFFD; nothing
// throws.

#include <string>
#include <string_view>

#include "platform/com/Types.h"

// Narrow to wide: holds the wide form of a narrow text.
class String816 {
  public:
    // A null text is the empty text.
    explicit String816(const char* narrow);
    explicit String816(std::string_view narrow);
    explicit String816(const std::string& narrow) : String816(std::string_view(narrow)) {}

    const OLECHAR* c_str() const { return wide_.c_str(); }
    operator const OLECHAR*() const { return wide_.c_str(); }
    std::u16string_view View() const { return wide_; }
    const std::u16string& Str() const { return wide_; }

  private:
    std::u16string wide_;
};

// Wide to narrow.
struct String816Helper {
    // A null text gives the empty text.
    static std::string convert(const OLECHAR* wide);
    static std::string convert(std::u16string_view wide);
};
