/*
 * Turns a message number and up to two texts into the finished message. Format looks the number up
 * with Find in a constant sorted table and passes the pattern to Fill; a number without an entry
 * still gets a readable text made of the number and the texts. Nothing here keeps state between
 * calls, and patterns are handed out as pointers into the table.
 */
#include "platform/gp/GPMessageCatalogue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// One number with its pattern. The table of these must stay in ascending order with no number
// twice, since Find searches it by halves; an entry out of place could make itself or others
// impossible to find.
struct Entry {
    LONG number;
    const char16_t* text;
};

// Sorted by number.
constexpr Entry kEntries[] = {
    {GPMsgNotCoordinateDimension, u"The dimension is not one of the coordinate dimensions of the variable."},
    {GPMsgDimensionRowNotFound,
     u"At least one row names a dimension or a value that the variable does not have."},
    {GPMsgDimensionRowRefused, u"Dimension values, %s."},
    {GPMsgFieldNotOffered, u"At least one field is not one of the fields offered."},
    {GPMsgDataSetNotOpened, u"The data set cannot be opened."},
    {GPMsgUnitsNotKnown, u"The units are not known."},
    {GPMsgNotAChoice, u"The value is not one of the choices offered."},
    {GPMsgTableNeedsRow, u"The table needs at least one row."},
    {GPMsgVariableRequired, u"A variable must be chosen."},
    {GPMsgDuplicateDimensionParameter, u"Two dimension parameters name the same dimension."},
    {GPMsgInputUnreadable, u"The tool's input cannot be read."},
    {GPMsgNotARaster, u"The variable and the dimensions chosen do not form a raster."},
    {GPMsgOutputNotCreated, u"The output cannot be created."},
    {GPMsgFieldTypeNotWritable, u"Field %s cannot be written: only %s fields can."},
    {GPMsgRowUnitsNotKnown, u"The units in row %s are not known."},
    {GPMsgErrorWithText, u"An error occurred: %s"},
    {GPMsgExtentNotValid, u"The extent is empty or not valid."},
    {GPMsgDimensionInBothParameters, u"%s and %s must not name the same dimension."},
    {GPMsgLayerKindNotSupported, u"Layers of this kind are not supported as input."},
    {GPMsgNoDimensionInformation, u"The input carries no dimension information."},
    {GPMsgDimensionNotUsable, u"Dimension %s cannot serve as a coordinate of the variable."},
    {GPMsgOutputNotWritable, u"Cannot write %s: the file is read-only or in use."},
    {GPMsgNoUsableVariable, u"The file holds no variable that can be used."},
    {GPMsgInputFilesUnreadable, u"The input files cannot be read: %s"},
    {GPMsgOutputTableNotDescribed, u"The output table cannot be described."},
    {GPMsgDefaultVerticalSystem, u"The data names no vertical coordinate system; a default one is used."},
    {GPMsgGeographicAssumed,
     u"The data names no spatial reference; geographic coordinates (WGS 1984) are assumed."},
    {GPMsgVerticalSystemOfData, u"The output takes the vertical coordinate system of the data."},
    {GPMsgOutputTableNotMade, u"The output table cannot be made for this output."},
    {GPMsgFeatureNotWritten, u"Feature %s was not written: %s"},
    {GPMsgTooManyFeatureFailures,
     u"More than %s features could not be written; further ones are not reported."},
    {GPMsgTrajectoryWithoutPosition, u"Trajectory %s has points without a valid position."},
    {GPMsgValuesNotStored, u"%s field values could not be stored and were left null."},
    {GPMsgToolText, u"%s"},
    {GPMsgSpaceTimeCube, u"The file is a space time cube; not everything in it may be described."},
    {GPMsgExecuting, u"Executing: %s"},
    {GPMsgValueRequired, u"A value is required."},
    {GPMsgWrongType, u"The value is not of type %s."},
    {GPMsgNotInDomain, u"%s is not one of the allowed values (%s)."},
    {GPMsgBadExtension, u"%s does not have an allowed extension (%s)."},
    {GPMsgDoesNotExist, u"%s does not exist."},
    {GPMsgOutputExists, u"%s already exists and overwriting outputs is off."},
    {GPMsgNameHasSeparator, u"The name %s must not hold a path separator."},
    {GPMsgCancelled, u"The run was cancelled."},
    {GPMsgToolFailed, u"The tool failed."},
    {GPMsgRasterCatalog, u"%s is a raster catalog, which is not supported here."},
    {GPMsgCannotDelete, u"Cannot remove the existing output %s."},
    {GPMsgNoOutputFolder, u"The folder of %s does not exist."},
    {GPMsgText, u"%s"},
    {GPMsgWrongWorkspace, u"%s is not a workspace of an allowed kind."},
    {GPMsgSucceeded, u"Succeeded: %s"},
    {GPMsgNoHostTool, u"There is no host tool named %s."},
    {GPMsgIsFolder, u"%s is a folder, not a file."},
    {GPMsgIsNotFolder, u"%s is a file, not a folder."},
    {GPMsgCannotReach, u"%s cannot be reached: %s."},
    {GPMsgNotRegularFile, u"%s is not a regular file but %s."},
};

// The digits and a possible minus sign are ASCII, so widening each char gives the right UTF-16
// text.
std::u16string NumberText(LONG number) {
    std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}
}  // namespace

namespace GPMessageCatalogue {

// The pointer refers to a string literal, so the caller must not free it.
const char16_t* Find(LONG number) {
    const auto* end = std::end(kEntries);
    // Finds the first entry whose number is not below the one sought, which need not be a match:
    // 242 stops at the entry for 243.
    const auto* it = std::lower_bound(std::begin(kEntries), end, number,
                                      [](const Entry& e, LONG n) { return e.number < n; });
    // The end is tested first, as a number above the last entry leaves nothing to read; a
    // neighbouring number gives null.
    return it != end && it->number == number ? it->text : nullptr;
}

// Goes through the pattern once, left to right. Inserted texts are not scanned again, so a "%s"
// inside text1 appears as written. With "a" and "b", the pattern "%s and %s must not name the same
// dimension." becomes "a and b must not name the same dimension."
std::u16string Fill(std::u16string_view pattern, std::u16string_view text1, std::u16string_view text2) {
    const std::array<std::u16string_view, 2> texts{text1, text2};
    size_t next = 0;
    std::u16string out;
    // Each text goes in at most once, so the result never outgrows this reservation.
    out.reserve(pattern.size() + text1.size() + text2.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A '%' as the last character has nothing after it to read and is copied as it is.
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == u's') {
                // A third "%s" finds no text left and disappears from the result.
                if (next < texts.size()) out += texts[next];
                ++next;
                ++i;
                continue;
            }
            // "%%" gives one percent sign and uses up no text, so "100%% of %s" still puts text1
            // at its "%s".
            if (pattern[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        // Also takes a '%' before any other character, so "5% more" stays unchanged.
        out += pattern[i];
    }
    return out;
}

// Texts that the pattern has no insertion for are dropped when the number is known, but kept in
// the fallback below.
std::u16string Format(LONG number, std::u16string_view text1, std::u16string_view text2) {
    if (const char16_t* pattern = Find(number)) return Fill(pattern, text1, text2);
    // With number 5 and the texts "a" and "b" this builds "Message 5. a b".
    std::u16string out = u"Message " + NumberText(number) + u".";
    for (std::u16string_view text : {text1, text2}) {
        // Empty texts are skipped so that they leave no stray blanks.
        if (!text.empty()) out += u" " + std::u16string(text);
    }
    return out;
}

}  // namespace GPMessageCatalogue
