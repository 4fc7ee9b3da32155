#include "module/describe/DescriptionTables.h"

#include <map>
#include <string>

#include "module/describe/AttributeValues.h"
#include "module/describe/DescriptionRecords.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "module/describe/ValueText.h"
#include "platform/com/TextEncoding.h"

namespace {
std::u16string Join(const std::vector<std::u16string>& items, std::u16string_view separator) {
    std::u16string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += separator;
        text += items[i];
    }
    return text;
}

std::u16string DecimalText(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// For every dimension name, the names of the group's variables that have a dimension of that name, each once
// and in code-unit order.
std::map<std::string, std::vector<std::u16string>> VariablesByDimensionName(const netCDF::NcGroup& group) {
    std::map<std::string, std::vector<std::u16string>> users;
    for (const auto& [name, variable] : group.getVars(netCDF::NcGroup::Current)) {
        const std::u16string variableName = TextEncoding::Utf8ToUtf16(name);
        for (const auto& dimension : variable.getDims()) users[dimension.getName()].push_back(variableName);
    }
    for (auto& [name, variables] : users) {
        std::sort(variables.begin(), variables.end());
        variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    }
    return users;
}

std::vector<AttributeRecord> ReadAttributeRecords(const netCDF::NcVar& variable) {
    std::vector<AttributeRecord> records;
    const auto attributes = variable.getAtts();
    records.reserve(attributes.size());
    for (const auto& [name, attribute] : attributes) {
        AttributeRecord record{
            TextEncoding::Utf8ToUtf16(name), {}, AttributeValueText(attribute).value_or(u"")};
        records.push_back(std::move(record));
    }
    return records;
}

VariableRecord ReadVariableRecord(const std::string& name, const netCDF::NcVar& variable) {
    VariableRecord record{TextEncoding::Utf8ToUtf16(name),
                          TextEncoding::Utf8ToUtf16(VariableTypeName(variable)),
                          {},
                          ReadAttributeRecords(variable)};
    for (const auto& dimension : variable.getDims())
        record.dimensionNames.push_back(TextEncoding::Utf8ToUtf16(dimension.getName()));
    return record;
}
}  // namespace

void BuildDimensionsTable(const netCDF::NcGroup& group, ReportTable& table) {
    auto users = VariablesByDimensionName(group);
    std::vector<DimensionRecord> records;
    for (const auto& [name, dimension] : group.getDims(netCDF::NcGroup::Current)) {
        records.push_back(
            DimensionRecord{TextEncoding::Utf8ToUtf16(name), dimension.getSize(), std::move(users[name])});
    }
    SortRecordsByName(records);

    table.AddColumn(u"Dimension", ColumnAlignment::Left);
    table.AddColumn(u"Size", ColumnAlignment::Center);
    table.AddColumn(u"Variables", ColumnAlignment::Left);
    for (const auto& record : records) {
        table.AddRow({record.name, DecimalText(record.size), Join(record.variableNames, u", ")});
    }
}

void BuildVariablesTable(const netCDF::NcGroup& group, ReportTable& table) {
    std::vector<VariableRecord> records;
    for (const auto& [name, variable] : group.getVars(netCDF::NcGroup::Current)) {
        records.push_back(ReadVariableRecord(name, variable));
    }
    SortRecordsByName(records);

    table.AddColumn(u"Variable", ColumnAlignment::Left);
    table.AddColumn(u"Data Type", ColumnAlignment::Left);
    table.AddColumn(u"Dimensions", ColumnAlignment::Left);
    table.AddColumn(u"Attributes", ColumnAlignment::Left);
    for (const auto& record : records) {
        table.AddRow({record.name, record.typeName, Join(record.dimensionNames, u", "),
                      FormatAttributeList(record.attributes)});
    }
}

void BuildGlobalAttributesTable(const netCDF::NcGroup& group, ReportTable& table) {
    std::vector<AttributeRecord> records;
    for (const auto& [name, attribute] : group.getAtts(netCDF::NcGroup::Current)) {
        if (auto text = AttributeValueText(attribute))
            records.push_back({TextEncoding::Utf8ToUtf16(name), {}, std::move(*text)});
    }
    SortRecordsByName(records);

    table.AddColumn(u"Attribute Name", ColumnAlignment::Left);
    table.AddColumn(u"Attribute Value", ColumnAlignment::Left);
    for (const auto& record : records) table.AddRow({record.name, ShownValues(record)});
}

void BuildGroupsTable(const netCDF::NcGroup& rootGroup, ReportTable& table) {
    auto& names = table.AddColumn(u"Name", ColumnAlignment::Left).cells;
    for (const auto& [shortName, group] : rootGroup.getGroups(netCDF::NcGroup::AllGrps)) {
        if (!group.isNull()) names.push_back(TextEncoding::Utf8ToUtf16(GroupFullName(group)));
    }
}
