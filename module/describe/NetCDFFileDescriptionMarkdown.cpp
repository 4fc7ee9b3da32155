// The markdown file of a NetCDFFileDescription.
#include "module/describe/CubeFileTest.h"
#include "module/describe/DescriptionTables.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "module/describe/NetCDFFileDescription.h"
#include "module/describe/TextFileWriter.h"
#include "platform/runtime/String816.h"

void NetCDFFileDescription::WriteMarkdownFile(const std::u16string& path) {
    if (path.empty() || !file_ || groupCount_ == 0) return;
    StartProgress();
    TextFileWriter out(String816Helper::convert(path), {String816Helper::convert(path_)});
    out.Write(u"# NetCDF File Description").EndLine().EndLine();
    out.Write(MakeFileTitle(path_)).EndLine().EndLine();

    if (IsCubeFile(*file_)) out.EndLine().Write(kCubeNotice).EndLine().EndLine();
    if (groupCount_ > 1) {
        groups_.ClearColumns();
        BuildGroupsTable(*file_, groups_);
        groups_.WriteMarkdown(out);
    }

    for (const auto& [shortName, group] : file_->getGroups(netCDF::NcGroup::AllGrps)) {
        ClearTables();
        if (group.isNull()) continue;
        const std::u16string fullName = String816(GroupFullName(group)).Str();
        BuildGroupTables(group);
        if (fullName != u"/" && GroupTablesHaveRows()) WriteMarkdownGroup(out, fullName);
        for (const ReportTable* table : {&dimensions_, &variables_, &globalAttributes_}) {
            if (!table->HasRows()) continue;
            table->WriteMarkdown(out);
            out.EndLine();
        }
        Advance(group.getVarCount());
    }
    out.Commit();
}

void NetCDFFileDescription::WriteMarkdownGroup(TextFileWriter& out, const std::u16string& fullName) const {
    out.EndLine();
    ReportTable(u"Group:  " + fullName).WriteMarkdown(out);
    out.EndLine();
}
