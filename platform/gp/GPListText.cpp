/*
 * Splits and writes the quoted text form of multivalues and value tables. SplitRows cuts the text
 * into entries but leaves their quotes on, so that SplitCells or Unquote can still tell a quoted
 * blank from a separating one; Quote does the reverse for a single entry. The splitting functions
 * return false with a message in error when quotes do not match up.
 */
#include "platform/gp/GPListText.h"

#include "platform/gp/GPText.h"

namespace {
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
const std::u16string kUnclosed = u"A quoted entry is not closed: ";
}  // namespace

namespace GPListText {

bool SplitRows(std::u16string_view text, std::vector<std::u16string>* rows, std::u16string* error) {
    rows->clear();
    bool quoted = false;
    std::u16string current;
    for (char16_t c : text) {
        if (c == u'\'') quoted = !quoted;  // a doubled quote toggles twice and so stays inside
        // Inside quotes a ';' is plain text: 'a;b';c gives the two pieces 'a;b' and c.
        if (c == u';' && !quoted) {
            // An empty piece between two separators is kept, so a;;b gives three rows and later
            // rows keep their positions.
            rows->push_back(GPText::Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // An odd number of quotes was met. The pieces split so far stay in rows.
    if (quoted) {
        *error = kUnclosed + std::u16string(text);
        return false;
    }
    rows->push_back(GPText::Trim(current));
    // A trailing ';' and a text of blanks add no entry.
    if (rows->back().empty()) rows->pop_back();
    return true;
}

bool SplitCells(std::u16string_view row, std::vector<std::u16string>* cells, std::u16string* error) {
    cells->clear();
    size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && IsBlank(row[i])) ++i;
        if (i >= row.size()) break;
        std::u16string cell;
        if (row[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < row.size()) {
                if (row[i] == u'\'') {
                    // Two quotes in a row stand for one: 'it''s' yields it's. Any other quote
                    // closes the cell.
                    if (i + 1 < row.size() && row[i + 1] == u'\'') {
                        cell += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                cell += row[i++];
            }
            if (!closed) {
                *error = kUnclosed + std::u16string(row);
                return false;
            }
            // Refuses forms such as 'a'b, where text follows the closing quote directly.
            if (i < row.size() && !IsBlank(row[i])) {
                *error = u"A quoted cell must be followed by a blank: " + std::u16string(row);
                return false;
            }
        } else {
            while (i < row.size() && !IsBlank(row[i])) cell += row[i++];
        }
        // Reached for '' as well, so a quoted empty cell counts as a cell while plain blanks add
        // none.
        cells->push_back(std::move(cell));
    }
    return true;
}

bool Unquote(std::u16string_view piece, std::u16string* text, std::u16string* error) {
    const std::u16string trimmed = GPText::Trim(piece);
    // Two characters are the least that can hold an opening and a closing quote; a lone ' is
    // returned as it is.
    if (trimmed.size() < 2 || trimmed.front() != u'\'' || trimmed.back() != u'\'') {
        *text = trimmed;
        return true;
    }
    std::vector<std::u16string> cells;
    if (!SplitCells(trimmed, &cells, error)) return false;
    // A piece like 'a' 'b' also starts and ends with a quote but holds two cells, so it is a row
    // and keeps its quotes.
    if (cells.size() != 1) {
        *text = trimmed;
        return true;
    }
    *text = cells[0];
    return true;
}

std::u16string Quote(std::u16string_view text) {
    // Empty text needs quotes, or it would vanish when split again.
    const bool needs = text.empty() || text.find_first_of(u" \t;'") != std::u16string_view::npos;
    if (!needs) return std::u16string(text);
    std::u16string out = u"'";
    for (char16_t c : text) {
        if (c == u'\'') out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

}  // namespace GPListText
