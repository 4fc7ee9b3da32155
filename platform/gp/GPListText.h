#pragma once
// The text form of list values. A multivalue is "a;b;c"; a value table is rows separated by ";" and cells
// separated by blanks. An entry or cell that is empty or holds blanks, ";" or "'" is written in single
// quotes, with a quote inside doubled ('it''s').

#include <string>
#include <string_view>
#include <vector>

namespace GPListText {
// Splits at ';' outside quotes; quotes are kept. Pieces are trimmed; a text of blanks only gives no pieces.
bool SplitRows(std::u16string_view text, std::vector<std::u16string>* rows, std::u16string* error);
// Splits a row at blanks outside quotes and removes the quotes.
bool SplitCells(std::u16string_view row, std::vector<std::u16string>* cells, std::u16string* error);
// One entry of a multivalue with its quotes removed.
bool Unquote(std::u16string_view piece, std::u16string* text, std::u16string* error);
// The entry in quotes when it needs them (see above).
std::u16string Quote(std::u16string_view text);
}  // namespace GPListText
