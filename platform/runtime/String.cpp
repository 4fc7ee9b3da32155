#include "platform/runtime/String.h"

#include <locale.h>
#include <stdlib.h>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/com/CaseMapping.h"
#include "platform/runtime/UTF8Util.h"
#include "platform/runtime/WideFormat.h"

namespace {
bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::size_t Clip(int value, std::size_t size) {
    if (value < 0) return 0;
    return std::min(static_cast<std::size_t>(value), size);
}

int FindFolded(std::u16string_view text, std::u16string_view what, std::size_t start) {
    if (what.size() > text.size()) return -1;
    for (std::size_t i = start; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && CaseMapping::Fold(text[i + k]) == CaseMapping::Fold(what[k])) ++k;
        if (k == what.size()) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

String::String(std::string_view utf8) : s_(UTF8Util::ToUtf16(utf8)) {}

String& String::FormatArgs(const OLECHAR* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

String& String::FormatV(const OLECHAR* format, va_list args) {
    s_ = WideFormat::FormatV(format, args);
    return *this;
}

std::string String::Utf8() const {
    return UTF8Util::ToUtf8(s_);
}

HRESULT String::CopyTo(BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocString(std::u16string_view(s_));
    return *out ? S_OK : E_OUTOFMEMORY;
}

int String::Compare(std::u16string_view other) const {
    const int c = std::u16string_view(s_).compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int String::CompareNoCase(std::u16string_view other) const {
    return CompareNoCase(s_, other);
}

int String::CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t fa = CaseMapping::Fold(a[i]);
        const char16_t fb = CaseMapping::Fold(b[i]);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int String::Find(std::u16string_view what, int start) const {
    if (start < 0 || static_cast<std::size_t>(start) > s_.size()) return -1;
    const std::size_t at = s_.find(what, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int String::Find(OLECHAR what, int start) const {
    return Find(std::u16string_view(&what, 1), start);
}

int String::FindNoCase(std::u16string_view what, int start) const {
    if (start < 0 || static_cast<std::size_t>(start) > s_.size()) return -1;
    return FindFolded(s_, what, static_cast<std::size_t>(start));
}

int String::ReverseFind(OLECHAR what) const {
    const std::size_t at = s_.rfind(what);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

String String::Mid(int first) const {
    const std::size_t from = Clip(first, s_.size());
    return String(std::u16string_view(s_).substr(from));
}

String String::Mid(int first, int count) const {
    const std::size_t from = Clip(first, s_.size());
    return String(std::u16string_view(s_).substr(from, Clip(count, s_.size() - from)));
}

String String::Left(int count) const {
    return Mid(0, count);
}

String String::Right(int count) const {
    const std::size_t n = Clip(count, s_.size());
    return String(std::u16string_view(s_).substr(s_.size() - n));
}

String& String::Trim() {
    return TrimRight().TrimLeft();
}

String& String::TrimLeft() {
    std::size_t i = 0;
    while (i < s_.size() && IsBlank(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

String& String::TrimRight() {
    std::size_t n = s_.size();
    while (n > 0 && IsBlank(s_[n - 1])) --n;
    s_.resize(n);
    return *this;
}

String& String::MakeLower() {
    for (char16_t& c : s_) c = CaseMapping::ToLower(c);
    return *this;
}

String& String::MakeUpper() {
    for (char16_t& c : s_) c = CaseMapping::ToUpper(c);
    return *this;
}

int String::Replace(std::u16string_view what, std::u16string_view with) {
    if (what.empty()) return 0;
    int count = 0;
    std::size_t at = 0;
    while ((at = s_.find(what, at)) != std::u16string::npos) {
        s_.replace(at, what.size(), with);
        at += with.size();
        ++count;
    }
    return count;
}

LONG String::AsLong() const {
    std::size_t i = 0;
    while (i < s_.size() && IsBlank(s_[i])) ++i;
    bool negative = false;
    if (i < s_.size() && (s_[i] == u'+' || s_[i] == u'-')) negative = s_[i++] == u'-';
    std::int64_t v = 0;
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<LONG>::max()) + 1;
    for (; i < s_.size() && s_[i] >= u'0' && s_[i] <= u'9'; ++i) {
        v = v * 10 + (s_[i] - u'0');
        if (v > kLimit) v = kLimit;
    }
    if (negative) v = -v;
    v = std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max());
    return static_cast<LONG>(v);
}

double String::AsDouble() const {
    // Only ASCII can be part of a number; copy the candidate run (after leading blanks) to narrow text.
    std::size_t i = 0;
    while (i < s_.size() && IsBlank(s_[i])) ++i;
    std::string narrow;
    for (std::size_t k = i; k < s_.size() && s_[k] < 0x80 && !IsBlank(s_[k]); ++k)
        narrow += static_cast<char>(s_[k]);
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) return 0;
    return strtod_l(narrow.c_str(), nullptr, cLocale);
}
