#pragma once
// Row records of the description tables: one per dimension, variable or attribute of a group, kept only while
// a table's order is worked out.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/runtime/String.h"

// A row's name and where its dimension, variable or attribute is in the model.
struct IndexRecord {
    std::u16string name;
    std::uint32_t index = 0;
};

// Rows are listed by name without regard to case. Names equal but for case keep the order they were read in
// (the byte order of the file's maps), so the result does not depend on the sort. Records are moved once, in
// their final order; rows that are in order already (the usual case) are not moved at all.
template <class Record>
void SortRecordsByName(std::vector<Record>& records) {
    const auto before = [&](std::size_t a, std::size_t b) {
        return String::CompareNoCase(records[a].name, records[b].name) < 0;
    };
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (std::is_sorted(order.begin(), order.end(), before)) return;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<Record> sorted;
    sorted.reserve(records.size());
    for (std::size_t index : order) sorted.push_back(std::move(records[index]));
    records = std::move(sorted);
}
