/*
 * Keeps names and values end to end in one string, with the end offsets of both per attribute. Add
 * appends a pair and the index operator cuts the views out again.
 */
#include "module/describe/ModelAttributeList.h"

#include <limits>
#include <stdexcept>

void ModelAttributeList::Reserve(std::size_t count, std::size_t textBytes) {
    entries_.reserve(count);
    hasValues_.reserve(count);
    text_.reserve(textBytes);
}

void ModelAttributeList::Add(std::string_view name, std::optional<std::string_view> valueText) {
    // The sum is checked before anything is appended, so the 32-bit offsets cannot wrap and a
    // throw leaves the list unchanged.
    const std::size_t size = text_.size() + name.size() + (valueText ? valueText->size() : 0);
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the attributes of a variable hold more than 4 GiB of text");
    text_ += name;
    const auto nameEnd = static_cast<std::uint32_t>(text_.size());
    if (valueText) text_ += *valueText;
    entries_.push_back({nameEnd, static_cast<std::uint32_t>(text_.size())});
    // The flag tells an empty value from no value, since both give equal offsets.
    hasValues_.push_back(valueText.has_value());
}

ModelAttribute ModelAttributeList::operator[](std::size_t index) const {
    const Entry& entry = entries_[index];
    // After a 5-byte name and a 1-byte value the offsets are 5 and 6, so the next name starts at
    // 6. The index must be below size().
    const std::size_t start = index > 0 ? entries_[index - 1].valueEnd : 0;
    const std::string_view text(text_);
    ModelAttribute attribute{text.substr(start, entry.nameEnd - start), std::nullopt};
    if (hasValues_[index]) attribute.valueText = text.substr(entry.nameEnd, entry.valueEnd - entry.nameEnd);
    return attribute;
}
