#include "module/describe/ModelAttributeList.h"

void ModelAttributeList::Reserve(std::size_t count, std::size_t textBytes) {
    entries_.reserve(count);
    text_.reserve(textBytes);
}

void ModelAttributeList::Add(std::string_view name, std::optional<std::string_view> valueText) {
    text_ += name;
    Entry entry{text_.size(), text_.size(), valueText.has_value()};
    if (valueText) text_ += *valueText;
    entry.valueEnd = text_.size();
    entries_.push_back(entry);
}

ModelAttribute ModelAttributeList::operator[](std::size_t index) const {
    const Entry& entry = entries_[index];
    const std::size_t start = index > 0 ? entries_[index - 1].valueEnd : 0;
    const std::string_view text(text_);
    ModelAttribute attribute{text.substr(start, entry.nameEnd - start), std::nullopt};
    if (entry.hasValue) attribute.valueText = text.substr(entry.nameEnd, entry.valueEnd - entry.nameEnd);
    return attribute;
}
