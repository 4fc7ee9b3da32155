#pragma once
// What the description shows of a file, read from it once (DescriptionModelReader) and then written as table
// messages, a markdown file or a CDL-like text file without going back to the file. Names are UTF-8 as the
// file holds them. Within a group, dimensions, variables and attributes are in the byte order of their names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "module/describe/ModelAttributeList.h"

struct ModelDimension {
    std::string name;
    std::uint64_t size = 0;
    bool unlimited = false;
};

struct ModelVariable {
    std::string name;
    std::string typeName;
    // In the variable's order, which is not sorted.
    std::vector<std::string> dimensionNames;
    ModelAttributeList attributes;
};

struct ModelGroup {
    // "/" for the root.
    std::string name;
    std::string fullName;
    std::vector<ModelDimension> dimensions;
    std::vector<ModelVariable> variables;
    ModelAttributeList attributes;
    // Indexes into DescriptionModel::groups, in the byte order of the children's names.
    std::vector<std::size_t> children;
};

struct DescriptionModel {
    // The root first.
    std::vector<ModelGroup> groups;
    // Every group as the description lists them: the root, then the others in the byte order of their short
    // names; groups of equal short name in the order the file's groups are walked (children before
    // grandchildren).
    std::vector<std::size_t> listing;
    bool cube = false;
};
