// The CDL-like text file of a NetCDFFileDescription. Names are written as the file holds them (UTF-8).
#include "module/describe/NetCDFFileDescription.h"
#include "module/describe/TextFileWriter.h"
#include "platform/runtime/String816.h"

namespace {
// Lines are opened rather than closed here: the previous line is ended and the new one indented,
// and its text stays open for the next call.
void NewLine(TextFileWriter& out, int tabs) {
    out.EndLine().Tabs(tabs);
}

}  // namespace

void NetCDFFileDescription::WriteCdlFile(const std::u16string& path) const {
    // Returning here comes before the writer is made, so no output is begun.
    if (path.empty() || !IsOpen()) return;
    // Starting the progress first means that a cancel at zero variables throws before the writer
    // exists.
    StartProgress();
    TextFileWriter out(String816Helper::convert(path), {String816Helper::convert(path_)});
    out.Write(MakeFileTitle(path_)).WriteUtf8(" {");
    if (model_->cube) out.EndLine().Write(kCubeNotice).EndLine();
    // The root is groups[0]; the other groups are reached through the children lists, not through
    // the listing that the markdown and message outputs follow.
    WriteCdlGroup(out, model_->groups[0], 0);
    out.EndLine().WriteUtf8("} // End of NetCDF file");
    // A cancel or a failed write leaves by exception and so skips the commit.
    out.Commit();
}

void NetCDFFileDescription::WriteCdlGroup(TextFileWriter& out, const ModelGroup& group, int depth) const {
    // The root gets no group line or closing brace, because WriteCdlFile writes the outer pair.
    const bool isRoot = group.name == "/";
    if (!isRoot) {
        NewLine(out, depth);
        out.WriteUtf8("group:  ").WriteUtf8(group.name).WriteUtf8("{");
    }
    // Sections sit one level inside their group: for a group at depth 1 its title has 1 tab, the
    // section headings 2, their entries 3 and the attributes of variables 4.
    WriteCdlDimensions(out, group, depth + 1);
    WriteCdlVariables(out, group, depth + 1);
    WriteCdlGlobalAttributes(out, group, depth + 1);
    // Children are indexes into the model's groups and are written before this group's closing
    // brace. The recursion ends only because the groups form a tree.
    for (std::size_t child : group.children) WriteCdlGroup(out, model_->groups[child], depth + 1);
    if (!isRoot) {
        NewLine(out, depth);
        out.WriteUtf8("} // group: ").WriteUtf8(group.name).EndLine();
    }
}

void NetCDFFileDescription::WriteCdlDimensions(TextFileWriter& out, const ModelGroup& group,
                                               int level) const {
    if (group.dimensions.empty()) return;
    NewLine(out, level);
    out.WriteUtf8("dimensions:");
    for (const ModelDimension& dimension : group.dimensions) {
        NewLine(out, level + 1);
        const std::string size = std::to_string(dimension.size);
        out.WriteUtf8(dimension.name).WriteUtf8(" = ");
        // An unlimited dimension of size 12 reads "time = UNLIMITED ; // (12 currently)", a fixed
        // one "lat = 180 ;".
        if (dimension.unlimited)
            out.WriteUtf8("UNLIMITED ; // (").WriteUtf8(size).WriteUtf8(" currently)");
        else
            out.WriteUtf8(size).WriteUtf8(" ;");
    }
}

void NetCDFFileDescription::WriteCdlVariables(TextFileWriter& out, const ModelGroup& group, int level) const {
    if (group.variables.empty()) return;
    NewLine(out, level);
    out.WriteUtf8("variables:");
    for (const ModelVariable& variable : group.variables) {
        NewLine(out, level + 1);
        out.WriteUtf8(variable.typeName).WriteUtf8(" ").WriteUtf8(variable.name).WriteUtf8("(");
        // Commas go between names only, as in "float t(time,lat); ". A variable without dimensions
        // keeps its empty parentheses.
        for (std::size_t i = 0; i < variable.dimensionNames.size(); ++i) {
            if (i > 0) out.WriteUtf8(",");
            out.WriteUtf8(variable.dimensionNames[i]);
        }
        out.WriteUtf8("); ");
        for (const ModelAttribute attribute : variable.attributes) {
            NewLine(out, level + 2);
            out.WriteUtf8(variable.name).WriteUtf8(":").WriteUtf8(attribute.name).WriteUtf8(" = ");
            // An attribute without values keeps its name and equals sign, with nothing before the
            // semicolon.
            if (attribute.valueText) out.WriteUtf8(*attribute.valueText);
            out.WriteUtf8(" ;");
        }
        // Progress moves after a variable's attributes are out, so a cancel can stop the file
        // between two variables of one group.
        Advance(1);
    }
}

void NetCDFFileDescription::WriteCdlGlobalAttributes(TextFileWriter& out, const ModelGroup& group,
                                                     int level) const {
    // The line is begun before the test for attributes, so a group without them still adds an
    // indented empty line, unlike the two sections above.
    NewLine(out, level);
    if (group.attributes.empty()) return;
    out.WriteUtf8("// global attributes:");
    for (const ModelAttribute attribute : group.attributes) {
        NewLine(out, level + 1);
        if (!attribute.valueText) continue;
        out.WriteUtf8(attribute.name).WriteUtf8(" = ").WriteUtf8(*attribute.valueText).WriteUtf8(" ;");
    }
    // Ending the line here leaves a blank line before whatever follows, since the next item begins
    // by ending a line itself.
    out.EndLine();
}
