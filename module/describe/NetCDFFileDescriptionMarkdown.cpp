// The markdown file of a NetCDFFileDescription.
#include "module/describe/NetCDFFileDescription.h"
#include "module/describe/TextFileWriter.h"
#include "platform/runtime/String816.h"

void NetCDFFileDescription::WriteMarkdownFile(const std::u16string& path) const {
    if (path.empty() || !IsOpen()) return;
    // This may throw on a cancel, so it comes before the writer is made.
    StartProgress();
    TextFileWriter out(String816Helper::convert(path), {String816Helper::convert(path_)});
    out.Write(u"# NetCDF File Description").EndLine().EndLine();
    out.Write(MakeFileTitle(path_)).EndLine().EndLine();

    if (model_->cube) out.EndLine().Write(kCubeNotice).EndLine().EndLine();
    // A file with just the root group gets no groups table.
    if (GroupCount() > 1) GroupsTable().WriteMarkdown(out);

    // The listing sets the order of the groups, and the output is flat rather than nested.
    for (std::size_t index : model_->listing) {
        const ModelGroup& group = model_->groups[index];
        const GroupTables tables(group);
        const std::u16string fullName = String816(group.fullName).Str();
        // A group without rows gets no heading either, and the root's tables follow the title
        // directly.
        if (fullName != u"/" && tables.HaveRows()) WriteMarkdownGroup(out, fullName);
        for (const ReportTable* table : {&tables.dimensions, &tables.variables, &tables.globalAttributes}) {
            if (!table->HasRows()) continue;
            table->WriteMarkdown(out);
            out.EndLine();
        }
        // Progress moves by whole groups: one with 40 variables adds 40 at once, and a cancel
        // takes effect between groups.
        Advance(group.variables.size());
    }
    out.Commit();
}

void NetCDFFileDescription::WriteMarkdownGroup(TextFileWriter& out, const std::u16string& fullName) const {
    out.EndLine();
    // The heading is a table with a title and no rows, so group titles take the same form as table
    // titles.
    ReportTable(u"Group:  " + fullName).WriteMarkdown(out);
    out.EndLine();
}
