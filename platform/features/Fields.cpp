/*
 * Looks fields up by a linear search that returns the position of the first match, or -1.
 */
#include "platform/features/Fields.h"

#include <strings.h>

namespace features {

// Two passes let an exact match win over an earlier one that differs in case: among "time" and
// "Time", "Time" gives 1 and "TIME" gives 0.
template <class Key>
int Fields::Find(const std::string& wanted, Key key) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (key(fields_[i]) == wanted) return static_cast<int>(i);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (strcasecmp(key(fields_[i]).c_str(), wanted.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

int Fields::FindField(const std::string& name) const {
    return Find(name, [](const Field& f) -> const std::string& { return f.name; });
}

int Fields::FindFieldByAlias(const std::string& alias) const {
    return Find(alias, [](const Field& f) -> const std::string& { return f.AliasOrName(); });
}

int Fields::ShapeField() const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].type == FieldType::Geometry) return static_cast<int>(i);
    return -1;
}

}  // namespace features
