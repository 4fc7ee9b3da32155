#pragma once
// Simple (one-to-one) case mapping of UTF-16 code units, independent of the process locale.
// Covered: ASCII, Latin-1, Latin Extended-A, basic Greek and basic Cyrillic. Other code units map to
// themselves; that is enough for the names and keywords the tools compare (variable, dimension and field
// names, keywords).

namespace CaseMapping {
char16_t ToLower(char16_t c);
char16_t ToUpper(char16_t c);
// The case-folded form used for comparisons without regard to case (the lower-case mapping, with U+00B5 MICRO
// SIGN folded to U+03BC GREEK SMALL LETTER MU and final sigma to sigma).
char16_t Fold(char16_t c);
}  // namespace CaseMapping
