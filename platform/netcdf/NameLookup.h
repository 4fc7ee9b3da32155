#pragma once
// Finding a variable or dimension by the name a user wrote: the name written exactly first, then a name that
// differs from it only in letter case. When two names differ from it only in case and neither is exact, the
// match is ambiguous and refused, since either could be meant. What is found is always given in the file's
// own spelling, which is what callers record.

#include <string>
#include <string_view>
#include <vector>

class NameLookup {
  public:
    struct Match {
        int index = -1;         // position in the list searched; -1 when none or ambiguous
        std::string name;       // the name as the list has it (when ambiguous: the first candidate)
        std::string otherName;  // when ambiguous: the second candidate

        bool Found() const { return index >= 0; }
        bool Ambiguous() const { return !otherName.empty(); }
        // Why the name was refused: `no <kind> "wanted"`, or the two names it could stand for.
        std::string Refusal(std::string_view kind, std::string_view wanted) const;
    };

    static Match Find(const std::vector<std::string>& names, std::string_view wanted);
    // The same over any list whose items have a `name` member.
    template <class Items>
    static Match FindIn(const Items& items, std::string_view wanted) {
        std::vector<std::string> names;
        names.reserve(items.size());
        for (const auto& item : items) names.push_back(item.name);
        return Find(names, wanted);
    }
};
