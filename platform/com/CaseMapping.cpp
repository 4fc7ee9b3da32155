/*
 * Maps single UTF-16 code units between cases by range arithmetic, with explicit exceptions where
 * upper and lower forms lie at irregular distances. ToLower and ToUpper test the ranges in order
 * and return at the first match, so exceptions stand before the range that would swallow them.
 * Fold builds on ToLower and overrides the few units whose comparison form differs. The functions
 * keep no state.
 */
#include "platform/com/CaseMapping.h"

namespace {
bool InRange(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

// Latin Extended-A pairs upper/lower at even/odd positions, except the two runs that start on odd positions.
bool IsOddPairedLatinA(char16_t c) {
    return InRange(c, 0x0139, 0x0148) || InRange(c, 0x0179, 0x017E);
}
}  // namespace

namespace CaseMapping {
char16_t ToLower(char16_t c) {
    if (InRange(c, u'A', u'Z')) return static_cast<char16_t>(c + 0x20);
    // The remaining ASCII units have no case, so the tests below see only units from U+0080 up.
    if (c < 0x80) return c;
    // U+00D7 is the multiplication sign, which sits among the letters; ToUpper leaves out the
    // division sign U+00F7 likewise.
    if (InRange(c, 0x00C0, 0x00DE) && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
    if (c == 0x0178) return 0x00FF;
    // Must precede the pair rule, which would turn the even U+0130 into U+0131.
    if (c == 0x0130) return u'i';
    if (InRange(c, 0x0100, 0x017F) && c != 0x0138 && c != 0x0149 && c != 0x017F) {
        // A unit is upper case when its parity matches that of its run: U+0100 goes to U+0101, but
        // in an odd run U+0139 goes to U+013A, and U+013A stays.
        const bool upperIsEven = !IsOddPairedLatinA(c);
        const bool even = (c % 2) == 0;
        if (even == upperIsEven) return static_cast<char16_t>(c + 1);
        return c;
    }
    if (InRange(c, 0x0391, 0x03AB) && c != 0x03A2) return static_cast<char16_t>(c + 0x20);
    // Accented Greek capitals have no common offset. The default leaves the gaps U+0387, U+038B
    // and U+038D unchanged.
    if (InRange(c, 0x0386, 0x038F)) {
        switch (c) {
            case 0x0386:
                return 0x03AC;
            case 0x0388:
                return 0x03AD;
            case 0x0389:
                return 0x03AE;
            case 0x038A:
                return 0x03AF;
            case 0x038C:
                return 0x03CC;
            case 0x038E:
                return 0x03CD;
            case 0x038F:
                return 0x03CE;
            default:
                return c;
        }
    }
    if (InRange(c, 0x0410, 0x042F)) return static_cast<char16_t>(c + 0x20);
    if (InRange(c, 0x0400, 0x040F)) return static_cast<char16_t>(c + 0x50);
    return c;
}

char16_t ToUpper(char16_t c) {
    if (InRange(c, u'a', u'z')) return static_cast<char16_t>(c - 0x20);
    if (c < 0x80) return c;
    if (InRange(c, 0x00E0, 0x00FE) && c != 0x00F7) return static_cast<char16_t>(c - 0x20);
    if (c == 0x00FF) return 0x0178;
    // Not reversible: U+00B5 goes up to U+039C, which ToLower takes down to U+03BC.
    if (c == 0x00B5) return 0x039C;
    if (c == 0x0131) return u'I';
    if (InRange(c, 0x0100, 0x017F) && c != 0x0138 && c != 0x0149 && c != 0x017F) {
        const bool upperIsEven = !IsOddPairedLatinA(c);
        const bool even = (c % 2) == 0;
        if (even != upperIsEven) return static_cast<char16_t>(c - 1);
        return c;
    }
    // Final sigma shares its capital with ordinary sigma; the range below would give U+03A2, which
    // is no letter.
    if (c == 0x03C2) return 0x03A3;
    if (InRange(c, 0x03B1, 0x03CB)) return static_cast<char16_t>(c - 0x20);
    switch (c) {
        case 0x03AC:
            return 0x0386;
        case 0x03AD:
            return 0x0388;
        case 0x03AE:
            return 0x0389;
        case 0x03AF:
            return 0x038A;
        case 0x03CC:
            return 0x038C;
        case 0x03CD:
            return 0x038E;
        case 0x03CE:
            return 0x038F;
        default:
            break;
    }
    if (InRange(c, 0x0430, 0x044F)) return static_cast<char16_t>(c - 0x20);
    if (InRange(c, 0x0450, 0x045F)) return static_cast<char16_t>(c - 0x50);
    return c;
}

// Two units match without regard to case when their folds are equal: U+03A3, U+03C3 and U+03C2 all
// give U+03C3.
char16_t Fold(char16_t c) {
    if (c == 0x00B5) return 0x03BC;
    if (c == 0x03C2) return 0x03C3;
    if (c == 0x0130) return 0x0130;  // dotted capital I has no simple folding; it stays itself
    return ToLower(c);
}
}  // namespace CaseMapping
