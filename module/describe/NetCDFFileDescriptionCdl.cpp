// The CDL-like text file of a NetCDFFileDescription. Names are written as the file holds them (UTF-8).
#include "module/describe/AttributeValues.h"
#include "module/describe/CubeFileTest.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "module/describe/NetCDFFileDescription.h"
#include "module/describe/TextFileWriter.h"
#include "module/describe/ValueText.h"
#include "platform/runtime/String816.h"

namespace {
void NewLine(TextFileWriter& out, int tabs) {
    out.EndLine().Tabs(tabs);
}

}  // namespace

void NetCDFFileDescription::WriteCdlFile(const std::u16string& path) {
    if (path.empty() || !file_ || groupCount_ == 0) return;
    StartProgress();
    TextFileWriter out(String816Helper::convert(path), {String816Helper::convert(path_)});
    out.Write(MakeFileTitle(path_)).Write(u" {");
    if (IsCubeFile(*file_)) out.EndLine().Write(kCubeNotice).EndLine();
    WriteCdlGroup(out, *file_, 0);
    out.EndLine().Write(u"} // End of NetCDF file");
    out.Commit();
}

void NetCDFFileDescription::WriteCdlGroup(TextFileWriter& out, const netCDF::NcGroup& group,
                                          int depth) const {
    if (group.isNull()) return;
    const std::string name = group.getName();
    const bool isRoot = name == "/";
    if (!isRoot) {
        NewLine(out, depth);
        out.Write(u"group:  ").WriteUtf8(name).Write(u"{");
    }
    WriteCdlDimensions(out, group, depth + 1);
    WriteCdlVariables(out, group, depth + 1);
    WriteCdlGlobalAttributes(out, group, depth + 1);
    for (const auto& [childName, child] : group.getGroups(netCDF::NcGroup::ChildrenGrps)) {
        WriteCdlGroup(out, child, depth + 1);
    }
    if (!isRoot) {
        NewLine(out, depth);
        out.Write(u"} // group: ").WriteUtf8(name).EndLine();
    }
}

void NetCDFFileDescription::WriteCdlDimensions(TextFileWriter& out, const netCDF::NcGroup& group,
                                               int level) const {
    const auto dimensions = group.getDims(netCDF::NcGroup::Current);
    if (dimensions.empty()) return;
    NewLine(out, level);
    out.Write(u"dimensions:");
    for (const auto& [name, dimension] : dimensions) {
        NewLine(out, level + 1);
        const std::string size = std::to_string(dimension.getSize());
        out.WriteUtf8(name).Write(u" = ");
        if (dimension.isUnlimited())
            out.Write(u"UNLIMITED ; // (").WriteUtf8(size).Write(u" currently)");
        else
            out.WriteUtf8(size).Write(u" ;");
    }
}

void NetCDFFileDescription::WriteCdlVariables(TextFileWriter& out, const netCDF::NcGroup& group,
                                              int level) const {
    const auto variables = group.getVars(netCDF::NcGroup::Current);
    if (variables.empty()) return;
    NewLine(out, level);
    out.Write(u"variables:");
    for (const auto& [name, variable] : variables) {
        NewLine(out, level + 1);
        out.WriteUtf8(VariableTypeName(variable)).Write(u" ").WriteUtf8(name).Write(u"(");
        const auto dimensions = variable.getDims();
        for (std::size_t i = 0; i < dimensions.size(); ++i) {
            if (i > 0) out.Write(u",");
            out.WriteUtf8(dimensions[i].getName());
        }
        out.Write(u"); ");
        for (const auto& [attributeName, attribute] : variable.getAtts()) {
            NewLine(out, level + 2);
            out.WriteUtf8(name).Write(u":").WriteUtf8(attributeName).Write(u" = ");
            out.Write(AttributeValueText(attribute).value_or(u"")).Write(u" ;");
        }
        Advance(1);
    }
}

void NetCDFFileDescription::WriteCdlGlobalAttributes(TextFileWriter& out, const netCDF::NcGroup& group,
                                                     int level) const {
    NewLine(out, level);
    const auto attributes = group.getAtts(netCDF::NcGroup::Current);
    if (attributes.empty()) return;
    out.Write(u"// global attributes:");
    for (const auto& [name, attribute] : attributes) {
        NewLine(out, level + 1);
        const auto values = AttributeValueText(attribute);
        if (!values) continue;
        out.WriteUtf8(name).Write(u" = ").Write(*values).Write(u" ;");
    }
    out.EndLine();
}
