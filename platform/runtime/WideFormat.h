#pragma once
// printf-style formatting of wide (UTF-16) text, written here so that results never depend on the process
// locale (the decimal point is always '.').
//
// Conversions: %d %i %u %x %X %o %c %s %e %E %f %F %g %G %a %A %p %% with the flags "-+ #0", a width and a
// precision (digits or '*'). Length modifiers follow the automation platform, where `long` is 32 bits:
//   none, "l"     32-bit integer (int, LONG, DWORD)      "h", "hh"   short, char
//   "ll", "I64"   64-bit integer                         "z", "j", "t"   size_t, intmax_t, ptrdiff_t
// Texts: "%s" and "%ls" take a wide text (const OLECHAR*), "%hs" and "%S" a narrow UTF-8 text (const char*);
// a null text prints as "(null)". "%c" takes a wide character, "%hc" and "%C" a narrow one. "%n" is refused:
// it consumes its argument and writes nothing. An unknown conversion is copied to the output as written. The
// '#' flag is honoured for %x, %X and %o; for floating-point conversions it is ignored.

#include <cstdarg>
#include <string>
#include <type_traits>

namespace WideFormat {
std::u16string FormatV(const char16_t* format, va_list args);
std::u16string FormatArgs(const char16_t* format, ...);
// Only numbers, characters and pointers can be passed (checked at compile time).
template <class... Args>
std::u16string Format(const char16_t* format, Args... args) {
    static_assert((std::is_scalar_v<Args> && ...), "WideFormat::Format takes numbers and pointers");
    return FormatArgs(format, args...);
}
}  // namespace WideFormat
