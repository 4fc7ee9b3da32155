// The CDL-like text file of a NetCDFFileDescription. Names are written as the file holds them (UTF-8).
#include "module/describe/NetCDFFileDescription.h"
#include "module/describe/TextFileWriter.h"
#include "platform/runtime/String816.h"

namespace {
void NewLine(TextFileWriter& out, int tabs) {
    out.EndLine().Tabs(tabs);
}

}  // namespace

void NetCDFFileDescription::WriteCdlFile(const std::u16string& path) const {
    if (path.empty() || !IsOpen()) return;
    StartProgress();
    TextFileWriter out(String816Helper::convert(path), {String816Helper::convert(path_)});
    out.Write(MakeFileTitle(path_)).Write(u" {");
    if (model_->cube) out.EndLine().Write(kCubeNotice).EndLine();
    WriteCdlGroup(out, model_->groups[0], 0);
    out.EndLine().Write(u"} // End of NetCDF file");
    out.Commit();
}

void NetCDFFileDescription::WriteCdlGroup(TextFileWriter& out, const ModelGroup& group, int depth) const {
    const bool isRoot = group.name == "/";
    if (!isRoot) {
        NewLine(out, depth);
        out.Write(u"group:  ").WriteUtf8(group.name).Write(u"{");
    }
    WriteCdlDimensions(out, group, depth + 1);
    WriteCdlVariables(out, group, depth + 1);
    WriteCdlGlobalAttributes(out, group, depth + 1);
    for (std::size_t child : group.children) WriteCdlGroup(out, model_->groups[child], depth + 1);
    if (!isRoot) {
        NewLine(out, depth);
        out.Write(u"} // group: ").WriteUtf8(group.name).EndLine();
    }
}

void NetCDFFileDescription::WriteCdlDimensions(TextFileWriter& out, const ModelGroup& group,
                                               int level) const {
    if (group.dimensions.empty()) return;
    NewLine(out, level);
    out.Write(u"dimensions:");
    for (const ModelDimension& dimension : group.dimensions) {
        NewLine(out, level + 1);
        const std::string size = std::to_string(dimension.size);
        out.WriteUtf8(dimension.name).Write(u" = ");
        if (dimension.unlimited)
            out.Write(u"UNLIMITED ; // (").WriteUtf8(size).Write(u" currently)");
        else
            out.WriteUtf8(size).Write(u" ;");
    }
}

void NetCDFFileDescription::WriteCdlVariables(TextFileWriter& out, const ModelGroup& group, int level) const {
    if (group.variables.empty()) return;
    NewLine(out, level);
    out.Write(u"variables:");
    for (const ModelVariable& variable : group.variables) {
        NewLine(out, level + 1);
        out.WriteUtf8(variable.typeName).Write(u" ").WriteUtf8(variable.name).Write(u"(");
        for (std::size_t i = 0; i < variable.dimensionNames.size(); ++i) {
            if (i > 0) out.Write(u",");
            out.WriteUtf8(variable.dimensionNames[i]);
        }
        out.Write(u"); ");
        for (const ModelAttribute& attribute : variable.attributes) {
            NewLine(out, level + 2);
            out.WriteUtf8(variable.name).Write(u":").WriteUtf8(attribute.name).Write(u" = ");
            if (attribute.valueText) out.WriteUtf8(*attribute.valueText);
            out.Write(u" ;");
        }
        Advance(1);
    }
}

void NetCDFFileDescription::WriteCdlGlobalAttributes(TextFileWriter& out, const ModelGroup& group,
                                                     int level) const {
    NewLine(out, level);
    if (group.attributes.empty()) return;
    out.Write(u"// global attributes:");
    for (const ModelAttribute& attribute : group.attributes) {
        NewLine(out, level + 1);
        if (!attribute.valueText) continue;
        out.WriteUtf8(attribute.name).Write(u" = ").WriteUtf8(*attribute.valueText).Write(u" ;");
    }
    out.EndLine();
}
