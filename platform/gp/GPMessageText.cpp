/*
 * Converts message texts between UTF-16 and their stored UTF-8 form. Two walkers do the work: one
 * feeds code points to Encode, the other feeds UTF-16 units to Decode, Equal and CopyOut, which
 * differ only in what they do with each unit. Comparing or copying out therefore needs no decoded
 * string in between.
 */
#include "platform/gp/GPMessageText.h"

#include <limits>

#include "platform/com/TextEncoding.h"

namespace GPMessageText {
namespace {
bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Calls point(c) for every code point of the text, an unpaired surrogate being its own code point.
template <class Point>
void ForEachCodePoint(std::u16string_view text, Point point) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            point(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            point(c);
        }
    }
}

// Judges by the lead byte alone, so it relies on being called at the start of a sequence.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Calls unit(c) for every UTF-16 code unit of the encoded text; a sequence cut short at the end is dropped
// (Encode never writes one).
template <class Unit>
void ForEachUnit(std::string_view encoded, Unit unit) {
    for (std::size_t at = 0; at < encoded.size();) {
        const auto lead = static_cast<unsigned char>(encoded[at]);
        const std::size_t length = SequenceLength(lead);
        if (at + length > encoded.size()) return;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // For E2 82 AC it leaves 2, and the loop makes 0x82 and then 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(encoded[at + i]) & 0x3F);
        at += length;
        if (c < 0x10000) {
            unit(static_cast<char16_t>(c));
        } else {
            // Splits a code point above 0xFFFF back into its pair: 0x1F600 gives D83D and DE00.
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
}
}  // namespace

std::string Encode(std::u16string_view text) {
    std::size_t size = 0;
    // Sums the exact UTF-8 length first so that a large text is allocated once. Surrogates left
    // unpaired fall in the three-byte range.
    ForEachCodePoint(text, [&](char32_t c) { size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; });
    std::string out;
    out.reserve(size);
    ForEachCodePoint(text, [&](char32_t c) { TextEncoding::AppendUtf8(out, c); });
    return out;
}

std::u16string Decode(std::string_view encoded) {
    std::u16string out;
    // Enough in every case: no sequence yields more units than it has bytes.
    out.reserve(encoded.size());
    ForEachUnit(encoded, [&](char16_t c) { out += c; });
    return out;
}

bool Equal(std::string_view encoded, std::u16string_view text) {
    std::size_t at = 0;
    bool same = true;
    ForEachUnit(encoded, [&](char16_t c) {
        same = same && at < text.size() && text[at] == c;
        ++at;
    });
    // The count exposes a text that is longer: "ab" against "abc" matches throughout but ends at
    // 2, not 3.
    return same && at == text.size();
}

HRESULT CopyOut(std::string_view encoded, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    std::size_t length = 0;
    // The first pass only counts units, so the BSTR can be allocated at its final size and filled
    // by a second pass.
    ForEachUnit(encoded, [&](char16_t) { ++length; });
    *out = nullptr;
    // The allocator takes a 32-bit length; without this test the cast would cut a larger one
    // short.
    if (length > std::numeric_limits<std::uint32_t>::max()) return E_OUTOFMEMORY;
    BSTR text = SysAllocStringLen(nullptr, static_cast<std::uint32_t>(length));
    if (text == nullptr) return E_OUTOFMEMORY;
    std::size_t at = 0;
    ForEachUnit(encoded, [&](char16_t c) { text[at++] = c; });
    *out = text;
    return S_OK;
}
}  // namespace GPMessageText
