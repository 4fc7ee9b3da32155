#pragma once
// Row records of the description tables: one per dimension, variable or attribute of a group, kept only while
// a table is built.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/String.h"
#include "platform/runtime/Variant.h"

struct AttributeRecord {
    std::u16string name;
    std::vector<Variant> values;
    // The values as shown, when they are read as text (user-defined types); else the values are formatted.
    std::u16string valueText;
};

struct DimensionRecord {
    std::u16string name;
    std::uint64_t size = 0;
    std::vector<std::u16string> variableNames;
};

struct VariableRecord {
    std::u16string name;
    std::u16string typeName;
    std::vector<std::u16string> dimensionNames;
    // The attributes as their cell shows them (FormatAttributeList).
    std::u16string attributeList;
};

// Rows are listed by name without regard to case. Names equal but for case keep the order they were read in
// (the byte order of the file's maps), so the result does not depend on the sort.
template <class Record>
void SortRecordsByName(std::vector<Record>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return String::CompareNoCase(a.name, b.name) < 0;
    });
}
