#pragma once
// An ordered list of fields with lookups by name and by alias (exact first, then without regard to case).

#include <string>
#include <vector>

#include "platform/features/Field.h"

namespace features {

class Fields {
  public:
    void Add(Field field) { fields_.push_back(std::move(field)); }
    int Count() const { return static_cast<int>(fields_.size()); }
    // Throws std::out_of_range for an index outside the list.
    const Field& At(int index) const { return fields_.at(static_cast<size_t>(index)); }
    Field& At(int index) { return fields_.at(static_cast<size_t>(index)); }
    // -1 when absent.
    int FindField(const std::string& name) const;
    // A field's alias, or its name when it has none; -1 when absent.
    int FindFieldByAlias(const std::string& alias) const;
    // The shape field, -1 when there is none.
    int ShapeField() const;

    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

  private:
    template <class Key>
    int Find(const std::string& wanted, Key key) const;
    std::vector<Field> fields_;
};

}  // namespace features
