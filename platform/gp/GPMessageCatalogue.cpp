#include "platform/gp/GPMessageCatalogue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
struct Entry {
    LONG number;
    const char16_t* text;
};

// Sorted by number.
constexpr Entry kEntries[] = {
    {237, u"The dimension is not one of the coordinate dimensions of the variable."},
    {238, u"At least one row names a dimension or a value that the variable does not have."},
    {240, u"At least one field is not one of the fields offered."},
    {241, u"The data set cannot be opened."},
    {243, u"The units are not known."},
    {244, u"The value is not one of the choices offered."},
    {246, u"The table needs at least one row."},
    {249, u"A variable must be chosen."},
    {254, u"Two dimension parameters name the same dimension."},
    {271, u"The tool's input cannot be read."},
    {276, u"The variable and the dimensions chosen do not form a raster."},
    {614, u"The output cannot be created."},
    {640, u"Field %s cannot be written: only %s fields can."},
    {675, u"The units in row %s are not known."},
    {952, u"An error occurred: %s"},
    {964, u"The extent is empty or not valid."},
    {971, u"%s and %s must not name the same dimension."},
    {1782, u"Layers of this kind are not supported as input."},
    {1783, u"The input carries no dimension information."},
    {2073, u"Dimension %s cannot serve as a coordinate of the variable."},
    {2593, u"Cannot write %s: the file is read-only or in use."},
    {3388, u"The file holds no variable that can be used."},
    {3554, u"The input files cannot be read: %s"},
    {3558, u"The output table cannot be described."},
    {3565, u"The data names no vertical coordinate system; a default one is used."},
    {3568, u"The data names no spatial reference; geographic coordinates (WGS 1984) are assumed."},
    {3572, u"The output takes the vertical coordinate system of the data."},
    {3597, u"The output table cannot be made for this output."},
    {3636, u"Feature %s was not written: %s"},
    {3637, u"More than %s features could not be written; further ones are not reported."},
    {3638, u"Trajectory %s has points without a valid position."},
    {3885, u"%s"},
    {3942, u"The file is a space time cube; not everything in it may be described."},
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
    {GPMsgNotRegularFile, u"%s is not a regular file but a %s."},
};

std::u16string NumberText(LONG number) {
    std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}
}  // namespace

namespace GPMessageCatalogue {

const char16_t* Find(LONG number) {
    const auto* end = std::end(kEntries);
    const auto* it = std::lower_bound(std::begin(kEntries), end, number,
                                      [](const Entry& e, LONG n) { return e.number < n; });
    return it != end && it->number == number ? it->text : nullptr;
}

std::u16string Fill(std::u16string_view pattern, std::u16string_view text1, std::u16string_view text2) {
    const std::array<std::u16string_view, 2> texts{text1, text2};
    size_t next = 0;
    std::u16string out;
    out.reserve(pattern.size() + text1.size() + text2.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == u's') {
                if (next < texts.size()) out += texts[next];
                ++next;
                ++i;
                continue;
            }
            if (pattern[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::u16string Format(LONG number, std::u16string_view text1, std::u16string_view text2) {
    if (const char16_t* pattern = Find(number)) return Fill(pattern, text1, text2);
    std::u16string out = u"Message " + NumberText(number) + u".";
    for (std::u16string_view text : {text1, text2}) {
        if (!text.empty()) out += u" " + std::u16string(text);
    }
    return out;
}

}  // namespace GPMessageCatalogue
