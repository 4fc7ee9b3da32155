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

    static Match Find(const std::vector<std::string>& names, std::string_view wanted) {
        return FindIn(names, wanted, [](const std::string& name) -> const std::string& { return name; });
    }
    // The same over any list, `nameOf` giving an item's name.
    template <class Items, class NameOf>
    static Match FindIn(const Items& items, std::string_view wanted, NameOf nameOf) {
        Match match;
        for (size_t i = 0; i < items.size(); ++i)
            if (nameOf(items[i]) == wanted) return Take(match, i, nameOf(items[i]));
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string& name = nameOf(items[i]);
            if (!SameWithoutCase(name, wanted)) continue;
            if (match.name.empty()) {
                Take(match, i, name);
            } else if (name != match.name) {
                match.index = -1;
                match.otherName = name;
                return match;
            }
        }
        return match;
    }

  private:
    static bool SameWithoutCase(std::string_view a, std::string_view b);
    static Match& Take(Match& match, size_t index, const std::string& name) {
        match.index = static_cast<int>(index);
        match.name = name;
        return match;
    }
};
