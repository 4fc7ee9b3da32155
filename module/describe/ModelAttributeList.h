#pragma once
// The attributes of one variable or group in the description model: names and shown values (UTF-8) kept
// end to end in one text, so that a file of a hundred thousand attributes costs a few bytes over their text
// each rather than two strings apiece.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One attribute as the list hands it out; the views hold while the list is unchanged.
struct ModelAttribute {
    std::string_view name;
    // The values as shown (AttributeValueText); nothing for an attribute without values.
    std::optional<std::string_view> valueText;
};

class ModelAttributeList {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ModelAttribute;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ModelAttribute;

        Iterator(const ModelAttributeList* list, std::size_t index) : list_(list), index_(index) {}
        ModelAttribute operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        const ModelAttributeList* list_;
        std::size_t index_;
    };

    // Room for `count` attributes of `textBytes` bytes of names and values in all.
    void Reserve(std::size_t count, std::size_t textBytes);
    // Throws std::length_error when the list's text would pass 4 GiB.
    void Add(std::string_view name, std::optional<std::string_view> valueText);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    ModelAttribute operator[](std::size_t index) const;
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, entries_.size()); }

  private:
    // Where the attribute's name and values end in the text; each begins where the one before ends.
    struct Entry {
        std::uint32_t nameEnd = 0;
        std::uint32_t valueEnd = 0;
    };

    std::string text_;
    std::vector<Entry> entries_;
    std::vector<bool> hasValues_;
};
