#pragma once
// The facts of a NetCDF file as `ncdump -h` prints them (groups, dimensions, variables, attributes), and the
// description tables that those facts call for. The end-to-end tests compare the tool's messages with these,
// so that what the tool reports is checked against a reader of its own.

#include <cstdint>
#include <string>
#include <vector>

struct NcdumpAttribute {
    std::string type;  // "char", "float", ..., or a user-defined type's name
    std::string name;
    std::vector<std::string> values;  // the values as ncdump writes them, strings unescaped
};

struct NcdumpDimension {
    std::string name;
    std::uint64_t size = 0;
    bool unlimited = false;
};

struct NcdumpVariable {
    std::string type;
    std::string name;
    std::vector<std::string> dimensions;
    std::vector<NcdumpAttribute> attributes;
};

struct NcdumpGroup {
    std::string fullName;  // "/" for the root
    std::string shortName;
    std::vector<NcdumpDimension> dimensions;
    std::vector<NcdumpVariable> variables;
    std::vector<NcdumpAttribute> attributes;
};

struct NcdumpFile {
    std::vector<NcdumpGroup> groups;  // in the order ncdump prints them, the root first
};

// Runs `ncdump -h path` and reads what it prints.
NcdumpFile ReadNcdumpHeader(const std::string& path);

// One table as the tool should show it: title, headers and rows of cell texts, or the file title (a text
// message, no table).
struct ExpectedTable {
    std::string title;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

// The table messages a description of the file should give, after the file title.
std::vector<ExpectedTable> ExpectedTables(const NcdumpFile& file);
