#pragma once
// String: the wide (UTF-16) text of the base runtime, used to build, format and compare texts at the host
// boundary. Positions and lengths count UTF-16 code units. Comparisons without regard to case use the simple
// case folding of CaseMapping (ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic); nothing depends
// on the process locale.

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com/Types.h"
#include "platform/runtime/BString.h"

class String {
  public:
    String() = default;
    // A null text is the empty text.
    String(const OLECHAR* text) : s_(text ? text : u"") {}
    String(std::u16string_view text) : s_(text) {}
    String(std::u16string text) : s_(std::move(text)) {}
    String(const BString& text) : s_(text.View()) {}
    // UTF-8 text (ill-formed sequences become U+FFFD).
    explicit String(std::string_view utf8);
    explicit String(const char* utf8) : String(std::string_view(utf8 ? utf8 : "")) {}

    // Replaces the contents with the formatted text (WideFormat: %s takes a wide text, %hs a UTF-8 text, "l"
    // is 32-bit).
    // Only numbers, characters and pointers can be passed: a BString or String argument is refused at compile
    // time (pass .Get() or .c_str()), where C varargs would read garbage.
    template <class... Args>
    String& Format(const OLECHAR* format, Args... args) {
        static_assert((std::is_scalar_v<Args> && ...),
                      "String::Format takes numbers and pointers; pass texts as .Get()/.c_str()");
        return FormatArgs(format, args...);
    }
    String& FormatV(const OLECHAR* format, va_list args);

    std::uint32_t GetLength() const { return static_cast<std::uint32_t>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    const OLECHAR* c_str() const { return s_.c_str(); }
    operator const OLECHAR*() const { return s_.c_str(); }
    std::u16string_view View() const { return s_; }
    const std::u16string& Str() const { return s_; }
    std::string Utf8() const;
    BString ToBString() const { return BString(std::u16string_view(s_)); }
    // A new BSTR for an out-parameter: E_POINTER for null, E_OUTOFMEMORY when it cannot be allocated.
    HRESULT CopyTo(BSTR* out) const;

    // 0 when equal, negative when this text sorts first, positive otherwise.
    int Compare(std::u16string_view other) const;
    // As Compare, after simple case folding of both texts. 0 when they are equal without regard to case.
    int CompareNoCase(std::u16string_view other) const;
    static int CompareNoCase(std::u16string_view a, std::u16string_view b);

    // Position of the first occurrence at or after start, or -1.
    int Find(std::u16string_view what, int start = 0) const;
    int Find(OLECHAR what, int start = 0) const;
    int FindNoCase(std::u16string_view what, int start = 0) const;
    int ReverseFind(OLECHAR what) const;
    // Out-of-range positions and counts are clipped to the text, never an error.
    String Mid(int first) const;
    String Mid(int first, int count) const;
    String Left(int count) const;
    String Right(int count) const;

    // Blanks are the ASCII white-space characters: space, tab, line feed, vertical tab, form feed, carriage
    // return.
    String& Trim();
    String& TrimLeft();
    String& TrimRight();
    String& MakeLower();
    String& MakeUpper();
    // Replaces every occurrence of what; returns the count. An empty `what` replaces nothing.
    int Replace(std::u16string_view what, std::u16string_view with);

    // Leading blanks, an optional sign, decimal digits; conversion stops at the first other character. No
    // digits give 0; values beyond the 32-bit range saturate at its ends.
    LONG AsLong() const;
    // The longest leading decimal number (after blanks), as strtod reads it in the "C" locale; none gives 0.
    double AsDouble() const;

    String& operator+=(std::u16string_view more) {
        s_ += more;
        return *this;
    }
    String& operator+=(OLECHAR c) {
        s_ += c;
        return *this;
    }
    friend String operator+(String a, std::u16string_view b) { return a += b; }
    friend bool operator==(const String& a, const String& b) { return a.s_ == b.s_; }
    friend bool operator==(const String& a, const OLECHAR* b) {
        return a.s_ == std::u16string_view(b ? b : u"");
    }
    friend bool operator<(const String& a, const String& b) { return a.s_ < b.s_; }

  private:
    String& FormatArgs(const OLECHAR* format, ...);

    std::u16string s_;
};
