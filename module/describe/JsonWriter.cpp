/*
 * Appends JSON pieces to one UTF-16 string that Take finally moves out. String adds quotation
 * marks around Escaped, which copies plain runs whole and hands the remaining characters to
 * AppendEscapedChar one at a time.
 */
#include "module/describe/JsonWriter.h"

namespace {
constexpr char16_t kHexDigits[] = u"0123456789abcdef";

void AppendEscapedChar(std::u16string& out, char16_t c) {
    switch (c) {
        case u'"':
            out += u"\\\"";
            return;
        case u'\\':
            out += u"\\\\";
            return;
        case u'\b':
            out += u"\\b";
            return;
        case u'\f':
            out += u"\\f";
            return;
        case u'\n':
            out += u"\\n";
            return;
        case u'\r':
            out += u"\\r";
            return;
        case u'\t':
            out += u"\\t";
            return;
        default:
            break;
    }
    if (c < 0x20) {
        out += u"\\u00";
        out += kHexDigits[(c >> 4) & 0xF];
        out += kHexDigits[c & 0xF];
        return;
    }
    out += c;
}

// This must agree with AppendEscapedChar: a character that gets false here is copied as it is and
// never reaches the switch.
bool NeedsEscape(char16_t c) {
    return c < 0x20 || c == u'"' || c == u'\\';
}
}  // namespace

JsonWriter& JsonWriter::Raw(std::u16string_view piece) {
    text_ += piece;
    return *this;
}

JsonWriter& JsonWriter::Escaped(std::u16string_view text) {
    // Runs of characters that need no escape are appended whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text[i])) continue;
        // For a"b the quotation mark at index 1 first flushes "a", then adds its escape and moves
        // run to 2; the "b" is left for the append after the loop.
        text_.append(text.substr(run, i - run));
        AppendEscapedChar(text_, text[i]);
        run = i + 1;
    }
    text_.append(text.substr(run));
    return *this;
}

JsonWriter& JsonWriter::String(std::u16string_view text) {
    text_ += u'"';
    Escaped(text);
    text_ += u'"';
    return *this;
}

std::u16string JsonWriter::Escape(std::u16string_view text) {
    JsonWriter w;
    w.Escaped(text);
    return w.Take();
}
