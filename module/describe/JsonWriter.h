#pragma once
// Builds JSON text piece by piece. Structure is appended verbatim; strings are escaped as RFC 8259 requires
// (quotation mark, reverse solidus and every control character below U+0020), so that no text can end a
// string early or change the shape of the document.

#include <string>
#include <string_view>

class JsonWriter {
  public:
    // Appends structural text (braces, keys, separators) as it is.
    JsonWriter& Raw(std::u16string_view piece);
    // Appends the text escaped, without surrounding quotation marks.
    JsonWriter& Escaped(std::u16string_view text);
    // Appends the text escaped and between quotation marks.
    JsonWriter& String(std::u16string_view text);

    void Reserve(std::size_t size) { text_.reserve(size); }
    const std::u16string& Text() const { return text_; }
    std::u16string Take() { return std::move(text_); }

    static std::u16string Escape(std::u16string_view text);

  private:
    std::u16string text_;
};
