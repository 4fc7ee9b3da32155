// The table messages of a NetCDFFileDescription.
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
    // The tables make their cells as their texts are made, and each text is dropped once the message has
    // its copy: beside the model, only one message's text is held at a time.
    const GroupTables tables(group);
    const std::u16string fullName = String816(group.fullName).Str();
    if (String::CompareNoCase(fullName, u"/") != 0 && tables.HaveRows())
        addMessage(ReportTable(u"Group:  " + fullName).ToJson());
    for (const ReportTable* table : {&tables.dimensions, &tables.variables, &tables.globalAttributes}) {
        if (table->HasRows()) addMessage(table->ToJson());
    }
}
