// The table messages of a NetCDFFileDescription.
#include "module/describe/DescriptionTables.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "module/describe/NetCDFFileDescription.h"
#include "platform/runtime/String.h"
#include "platform/runtime/String816.h"

void NetCDFFileDescription::WriteMessages(const MessageSink& addMessage) {
    ClearTables();
    addMessage(MakeFileTitle(path_));
    if (!file_ || groupCount_ == 0) return;
    StartProgress();
    if (groupCount_ > 1) {
        groups_.ClearColumns();
        BuildGroupsTable(*file_, groups_);
        addMessage(groups_.ToJson());
    }
    for (const auto& [shortName, group] : file_->getGroups(netCDF::NcGroup::AllGrps)) {
        ClearTables();
        if (group.isNull()) continue;
        const std::u16string fullName = String816(GroupFullName(group)).Str();
        BuildGroupTables(group);
        AddGroupMessages(fullName, addMessage);
        Advance(group.getVarCount());
    }
}

void NetCDFFileDescription::AddGroupMessages(const std::u16string& fullName,
                                             const MessageSink& addMessage) const {
    if (String::CompareNoCase(fullName, u"/") != 0 && GroupTablesHaveRows()) {
        addMessage(ReportTable(u"Group:  " + fullName).ToJson());
    }
    for (const ReportTable* table : {&dimensions_, &variables_, &globalAttributes_}) {
        if (table->HasRows()) addMessage(table->ToJson());
    }
}
