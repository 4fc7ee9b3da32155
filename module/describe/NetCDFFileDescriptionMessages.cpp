// The table messages of a NetCDFFileDescription.
#include <vector>

#include "module/describe/NetCDFFileDescription.h"
#include "platform/runtime/String.h"
#include "platform/runtime/String816.h"

void NetCDFFileDescription::WriteMessages(const MessageSink& addMessage) const {
    addMessage(MakeFileTitle(path_));
    if (!IsOpen()) return;
    StartProgress();
    if (GroupCount() > 1) addMessage(GroupsTable().ToJson());
    for (std::size_t index : model_->listing) {
        AddGroupMessages(model_->groups[index], addMessage);
        Advance(model_->groups[index].variables.size());
    }
}

void NetCDFFileDescription::AddGroupMessages(const ModelGroup& group, const MessageSink& addMessage) const {
    // The texts are made first and the tables dropped before the messages take their copies, so that a large
    // group is held as cells, message text and message at no moment all at once.
    std::vector<std::u16string> texts;
    {
        const GroupTables tables(group);
        const std::u16string fullName = String816(group.fullName).Str();
        if (String::CompareNoCase(fullName, u"/") != 0 && tables.HaveRows()) {
            texts.push_back(ReportTable(u"Group:  " + fullName).ToJson());
        }
        for (const ReportTable* table : {&tables.dimensions, &tables.variables, &tables.globalAttributes}) {
            if (table->HasRows()) texts.push_back(table->ToJson());
        }
    }
    for (std::u16string& text : texts) {
        addMessage(text);
        std::u16string().swap(text);
    }
}
