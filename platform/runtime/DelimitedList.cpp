/*
 * Cuts a text in a single pass, copying each piece out, so the list does not depend on the source
 * text afterwards.
 */
#include "platform/runtime/DelimitedList.h"

DelimitedList::DelimitedList(std::u16string_view text, std::u16string_view delimiters, bool trimBlanks,
                             bool dropEmpty) {
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is closed like the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && delimiters.find(text[i]) == std::u16string_view::npos) continue;
        String piece(text.substr(start, i - start));
        if (trimBlanks) piece.Trim();
        if (!(dropEmpty && piece.IsEmpty())) pieces_.push_back(std::move(piece));
        start = i + 1;
    }
}

const String& DelimitedList::operator[](std::size_t index) const {
    // Static because the caller gets a reference to it.
    static const String kEmpty;
    return index < pieces_.size() ? pieces_[index] : kEmpty;
}
