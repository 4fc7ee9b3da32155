/*
 * Builds UTF-16 text from a printf-style format and a variable argument list. FormatV copies
 * ordinary characters and, at a '%', has ParseConversion fill a Conversion, whose letter selects
 * the formatter. The formatters take their values from the same va_list that supplies '*' widths
 * and precisions, so arguments are consumed strictly in format order and must match the format in
 * type. Each one ends in EmitPadded, which applies the width and appends to the shared output
 * string.
 */
#include "platform/runtime/WideFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/runtime/UTF8Util.h"

namespace {
// One parsed conversion such as "%-8.3hs": left set, width 8, precision 3, length Short and
// conversion 's'. A precision of -1 must stay distinct from 0, because an explicit 0 changes the
// output.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    enum class Length { Int, Char, Short, Long64, Size, IntMax, PtrDiff, LongDouble } length = Length::Int;
    char16_t conversion = 0;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Maps each byte to one UTF-16 unit, which is correct for ASCII only; the callers pass digits,
// signs and prefixes.
std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

void Pad(std::u16string& out, int count, char16_t c) {
    if (count > 0) out.append(static_cast<std::size_t>(count), c);
}

// Emits body, with sign/prefix kept in front of zero padding.
void EmitPadded(std::u16string& out, const Conversion& s, std::u16string_view prefix,
                std::u16string_view body, bool zeroPadAllowed) {
    // With width 6, prefix "-" and body "42" the fill is 3: left gives "-42" and three spaces,
    // zero gives "-00042", and otherwise three spaces precede "-42". Left alignment is tested
    // first and so overrides the zero flag. Text longer than the width is never cut.
    const int len = static_cast<int>(prefix.size() + body.size());
    const int fill = s.width > len ? s.width - len : 0;
    if (s.left) {
        out.append(prefix);
        out.append(body);
        Pad(out, fill, u' ');
    } else if (s.zero && zeroPadAllowed) {
        out.append(prefix);
        Pad(out, fill, u'0');
        out.append(body);
    } else {
        Pad(out, fill, u' ');
        out.append(prefix);
        out.append(body);
    }
}

// Reads a number of digits or '*' from the format; returns the value (a negative '*' width means
// left-aligned).
int ReadCount(const char16_t*& p, va_list& args, bool* fromStar) {
    *fromStar = false;
    // A '*' takes its number from the arguments, which moves the caller's va_list on to the next
    // one.
    if (*p == u'*') {
        ++p;
        *fromStar = true;
        return va_arg(args, int);
    }
    int n = 0;
    while (IsDigit(*p)) {
        // Digits stop being added once n reaches 100000, which keeps n from overflowing, but they
        // are still skipped so that parsing resumes behind the number.
        if (n < 100000) n = n * 10 + (*p - u'0');
        ++p;
    }
    return n;
}

void ParseConversion(const char16_t*& p, va_list& args, Conversion* s) {
    // Flags may come in any order and may repeat. A '0' is a flag only here, before the width: in
    // "%010d" the first 0 sets zero and the width is 10.
    for (;; ++p) {
        if (*p == u'-')
            s->left = true;
        else if (*p == u'+')
            s->plus = true;
        else if (*p == u' ')
            s->space = true;
        else if (*p == u'#')
            s->alternate = true;
        else if (*p == u'0')
            s->zero = true;
        else
            break;
    }
    bool star = false;
    int width = ReadCount(p, args, &star);
    if (star && width < 0) {
        s->left = true;
        // INT32_MIN has no positive counterpart in an int, so negating it would overflow.
        width = width == INT32_MIN ? 0 : -width;
    }
    s->width = width;
    if (*p == u'.') {
        ++p;
        const int precision = ReadCount(p, args, &star);
        // A '.' without digits reads as precision 0, while a negative '*' value counts as no
        // precision given.
        s->precision = precision < 0 ? -1 : precision;
    }
    using L = Conversion::Length;
    switch (*p) {
        case u'h':
            ++p;
            s->length = L::Short;
            if (*p == u'h') ++p, s->length = L::Char;
            break;
        case u'l':
            // A single 'l' leaves the length at Int, so "%ld" reads a 32-bit int; 64-bit arguments
            // need "ll" or "I64".
            ++p;
            if (*p == u'l') ++p, s->length = L::Long64;
            break;
        case u'L':
            ++p, s->length = L::LongDouble;
            break;
        case u'z':
            ++p, s->length = L::Size;
            break;
        case u'j':
            ++p, s->length = L::IntMax;
            break;
        case u't':
            ++p, s->length = L::PtrDiff;
            break;
        case u'I':
            // "I64" selects 64 bits and "I32" keeps the default. A bare 'I' is not consumed and
            // becomes the conversion letter itself.
            if (p[1] == u'6' && p[2] == u'4')
                p += 3, s->length = L::Long64;
            else if (p[1] == u'3' && p[2] == u'2')
                p += 3;
            break;
        default:
            break;
    }
    // p stays on the conversion letter, or on the terminator if the format ends early; FormatV
    // depends on this when it moves on.
    s->conversion = *p;
}

// Variable arguments narrower than int arrive promoted to int, so they must be read at that size
// and then cut down: "%hhu" with 257 gives 1. The type read must match the one passed, or the
// arguments that follow are misread.
std::uint64_t ReadUnsigned(const Conversion& s, va_list& args) {
    using L = Conversion::Length;
    switch (s.length) {
        case L::Char:
            return static_cast<unsigned char>(va_arg(args, unsigned int));
        case L::Short:
            return static_cast<std::uint16_t>(va_arg(args, unsigned int));
        case L::Long64:
            return va_arg(args, unsigned long long);
        case L::Size:
            return va_arg(args, std::size_t);
        case L::IntMax:
            return static_cast<std::uint64_t>(va_arg(args, std::uintmax_t));
        case L::PtrDiff:
            return static_cast<std::uint64_t>(va_arg(args, std::ptrdiff_t));
        default:
            return va_arg(args, unsigned int);
    }
}

// The signed counterpart of ReadUnsigned; the narrowing cast restores the sign, so "%hd" with
// 65535 gives -1.
std::int64_t ReadSigned(const Conversion& s, va_list& args) {
    using L = Conversion::Length;
    switch (s.length) {
        case L::Char:
            return static_cast<signed char>(va_arg(args, int));
        case L::Short:
            return static_cast<std::int16_t>(va_arg(args, int));
        case L::Long64:
            return va_arg(args, long long);
        case L::Size:
            return static_cast<std::int64_t>(va_arg(args, std::size_t));
        case L::IntMax:
            return static_cast<std::int64_t>(va_arg(args, std::intmax_t));
        case L::PtrDiff:
            return va_arg(args, std::ptrdiff_t);
        default:
            return va_arg(args, int);
    }
}

void FormatInteger(std::u16string& out, const Conversion& s, va_list& args) {
    const char16_t c = s.conversion;
    const bool isSigned = c == u'd' || c == u'i';
    std::uint64_t magnitude = 0;
    bool negative = false;
    if (isSigned) {
        const std::int64_t v = ReadSigned(s, args);
        negative = v < 0;
        // Negating in unsigned arithmetic is defined even for the smallest 64-bit value, whose
        // magnitude 9223372036854775808 does not fit the signed type.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    } else {
        magnitude = ReadUnsigned(s, args);
    }
    const int base = (c == u'x' || c == u'X') ? 16 : (c == u'o' ? 8 : 10);
    // A 64-bit value needs at most 22 digits, in octal, so the conversion cannot run out of room.
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude, base);
    std::string body(digits, end);
    if (c == u'X')
        for (char& ch : body) ch = static_cast<char>(ch >= 'a' && ch <= 'f' ? ch - 32 : ch);
    // Precision is a minimum digit count: 42 with ".5" becomes "00042". An explicit precision of 0
    // prints the value zero as no digits at all.
    if (s.precision >= 0) {
        if (s.precision == 0 && magnitude == 0) body.clear();
        if (static_cast<int>(body.size()) < s.precision)
            body.insert(0, static_cast<std::size_t>(s.precision) - body.size(), '0');
    }
    std::string prefix;
    if (negative)
        prefix = "-";
    else if (isSigned && s.plus)
        prefix = "+";
    else if (isSigned && s.space)
        prefix = " ";
    if (s.alternate && magnitude != 0) {
        if (c == u'x') prefix += "0x";
        if (c == u'X') prefix += "0X";
        // The octal marker is a leading digit rather than a prefix and is added only if precision
        // has not already put a zero there: 8 gives "010".
        if (c == u'o' && (body.empty() || body[0] != '0')) body.insert(0, "0");
    }
    // A given precision switches off zero padding, so "%08.3d" with 5 gives five spaces and "005".
    EmitPadded(out, s, Widen(prefix), Widen(body), s.precision < 0);
}

void FormatFloat(std::u16string& out, const Conversion& s, va_list& args) {
    // A long double must be taken from the arguments as such, even though it is then formatted
    // with the precision of a double.
    const double v = s.length == Conversion::Length::LongDouble
                         ? static_cast<double>(va_arg(args, long double))
                         : va_arg(args, double);
    const char16_t c = s.conversion;
    const bool upper = c == u'E' || c == u'F' || c == u'G' || c == u'A';
    std::chars_format format = std::chars_format::general;
    if (c == u'e' || c == u'E') format = std::chars_format::scientific;
    if (c == u'f' || c == u'F') format = std::chars_format::fixed;
    if (c == u'a' || c == u'A') format = std::chars_format::hex;
    // signbit also sees negative zero, which a comparison with 0 would miss, so -0.0 prints with
    // its minus sign. The digits are made from the magnitude, leaving the sign to the prefix.
    const bool negative = std::signbit(v);
    const double magnitude = negative ? -v : v;
    const bool finite = std::isfinite(v);
    std::string body;
    if (!finite) {
        body = std::isnan(v) ? "nan" : "inf";
    } else {
        // Fixed notation of 1e308 needs 309 digits plus the requested decimals.
        std::string buffer(400 + static_cast<std::size_t>(s.precision > 0 ? s.precision : 0), '\0');
        std::to_chars_result r{};
        // Hex without a precision uses the shortest exact digits; the other formats default to 6,
        // as printf does.
        if (format == std::chars_format::hex && s.precision < 0)
            r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format);
        else
            r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format,
                              s.precision < 0 ? 6 : s.precision);
        body.assign(buffer.data(), r.ptr);
    }
    if (upper)
        for (char& ch : body) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    std::string prefix;
    // The sign of a NaN is not shown, while negative infinity keeps its minus.
    if (negative && !(std::isnan(v)))
        prefix = "-";
    else if (s.plus)
        prefix = "+";
    else if (s.space)
        prefix = " ";
    // to_chars writes no "0x" itself. Placing it in the prefix keeps zero padding between it and
    // the digits.
    if (format == std::chars_format::hex && finite) prefix += upper ? "0X" : "0x";
    // Infinity and NaN are padded with blanks even under the zero flag, since zeros in front of
    // "inf" would make no sense.
    EmitPadded(out, s, Widen(prefix), Widen(body), finite);
}

void FormatText(std::u16string& out, const Conversion& s, va_list& args) {
    // 'S' or an 'h' length means a UTF-8 char string; otherwise the argument is UTF-16. Reading
    // the wrong kind would misinterpret the caller's memory.
    const bool narrow = s.conversion == u'S' || s.length == Conversion::Length::Short;
    std::u16string text;
    if (narrow) {
        const char* p = va_arg(args, const char*);
        text = p ? UTF8Util::ToUtf16(p) : u"(null)";
    } else {
        const char16_t* p = va_arg(args, const char16_t*);
        text = p ? std::u16string(p) : u"(null)";
    }
    // Precision is a maximum here and counts UTF-16 units after the conversion, not UTF-8 bytes.
    // The source is read up to its terminator first, so it must be terminated even when a
    // precision is given.
    if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < text.size())
        text.resize(static_cast<std::size_t>(s.precision));
    EmitPadded(out, s, u"", text, false);
}

void FormatChar(std::u16string& out, const Conversion& s, va_list& args) {
    const bool narrow = s.conversion == u'C' || s.length == Conversion::Length::Short;
    // Characters are promoted to int when passed as variable arguments. A narrow one is then
    // mapped by its byte value, without UTF-8 decoding.
    const int v = va_arg(args, int);
    const char16_t ch =
        narrow ? static_cast<char16_t>(static_cast<unsigned char>(v)) : static_cast<char16_t>(v);
    EmitPadded(out, s, u"", std::u16string_view(&ch, 1), false);
}

void FormatPointer(std::u16string& out, const Conversion& s, va_list& args) {
    // Prints lower-case hex digits behind "0x", so a null pointer gives "0x0". The width applies,
    // but the zero flag does not.
    const auto v = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v, 16);
    EmitPadded(out, s, u"0x", Widen(std::string_view(digits, static_cast<std::size_t>(end - digits))), false);
}
}  // namespace

namespace WideFormat {
std::u16string FormatV(const char16_t* format, va_list args) {
    std::u16string out;
    if (format == nullptr) return out;
    va_list ap;
    // The helpers take va_list by reference, which needs a real local object: where va_list is an
    // array type, the parameter has decayed to a pointer. The copy also leaves the caller's list
    // untouched.
    va_copy(ap, args);
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        // Remembers the '%' so that text which proves not to be a conversion can be copied as
        // written.
        const char16_t* start = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        Conversion s;
        ParseConversion(p, ap, &s);
        switch (s.conversion) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o':
                FormatInteger(out, s, ap);
                break;
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                FormatFloat(out, s, ap);
                break;
            case u's':
            case u'S':
                FormatText(out, s, ap);
                break;
            case u'c':
            case u'C':
                FormatChar(out, s, ap);
                break;
            case u'p':
                FormatPointer(out, s, ap);
                break;
            case u'n':
                (void)va_arg(ap, void*);
                break;
            case 0:  // a lone '%' at the end
                out.append(start, p);
                // p is already on the terminator; skipping the increment below keeps the loop from
                // running past the end of the format.
                continue;
            default:
                // An unknown conversion is copied literally, from '%' through its letter, and
                // takes no argument apart from any '*' counts.
                out.append(start, p + 1);
                break;
        }
        ++p;
    }
    va_end(ap);
    return out;
}

std::u16string FormatArgs(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    // FormatV works on its own copy, so args is still at its start here and only needs va_end.
    std::u16string r = FormatV(format, args);
    va_end(args);
    return r;
}
}  // namespace WideFormat
