#pragma once
// DelimitedList: a text cut into pieces at any of a set of delimiter characters.
//   DelimitedList(text, delimiters, trimBlanks, dropEmpty)
// Every delimiter character ends a piece, so n delimiters give n + 1 pieces ("a,,b" at "," gives "a", "",
// "b"; the empty text gives one empty piece). With trimBlanks, the ASCII blanks (space, tab, CR, LF, VT, FF)
// around each piece are removed; with dropEmpty, pieces that are empty (after trimming) are left out. So "a,
// b ,, c" at "," with both flags gives "a", "b", "c", and a text joined with ", " reads back as its parts. No
// delimiters: the whole text is the one piece.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/String.h"

class DelimitedList {
  public:
    DelimitedList(std::u16string_view text, std::u16string_view delimiters, bool trimBlanks, bool dropEmpty);
    DelimitedList(const OLECHAR* text, const OLECHAR* delimiters, bool trimBlanks, bool dropEmpty)
        : DelimitedList(std::u16string_view(text ? text : u""),
                        std::u16string_view(delimiters ? delimiters : u""), trimBlanks, dropEmpty) {}

    std::size_t Count() const { return pieces_.size(); }
    // The piece at index; an index out of range gives the empty text.
    const String& operator[](std::size_t index) const;
    const std::vector<String>& Pieces() const { return pieces_; }
    auto begin() const { return pieces_.begin(); }
    auto end() const { return pieces_.end(); }

  private:
    std::vector<String> pieces_;
};
