#include "module/describe/DescriptionTables.h"

#include <algorithm>
#include <map>
#include <string>

#include "module/describe/DescriptionRecords.h"
#include "module/describe/ValueText.h"
#include "platform/runtime/UTF8Util.h"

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
std::map<std::string, std::vector<std::u16string>> VariablesByDimensionName(const ModelGroup& group) {
    std::map<std::string, std::vector<std::u16string>> users;
    for (const ModelVariable& variable : group.variables) {
        const std::u16string variableName = UTF8Util::ToUtf16(variable.name);
        for (const std::string& dimension : variable.dimensionNames) users[dimension].push_back(variableName);
    }
    for (auto& [name, variables] : users) {
        if (!std::is_sorted(variables.begin(), variables.end()))
            std::sort(variables.begin(), variables.end());
        variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    }
    return users;
}

VariableRecord MakeVariableRecord(const ModelVariable& variable) {
    VariableRecord record{UTF8Util::ToUtf16(variable.name),
                          UTF8Util::ToUtf16(variable.typeName),
                          {},
                          FormatAttributeList(variable.attributes)};
    for (const std::string& dimension : variable.dimensionNames)
        record.dimensionNames.push_back(UTF8Util::ToUtf16(dimension));
    return record;
}
}  // namespace

void BuildDimensionsTable(const ModelGroup& group, ReportTable& table) {
    auto users = VariablesByDimensionName(group);
    std::vector<DimensionRecord> records;
    for (const ModelDimension& dimension : group.dimensions) {
        records.push_back(DimensionRecord{UTF8Util::ToUtf16(dimension.name), dimension.size,
                                          std::move(users[dimension.name])});
    }
    SortRecordsByName(records);

    table.AddColumn(u"Dimension", ColumnAlignment::Left);
    table.AddColumn(u"Size", ColumnAlignment::Center);
    table.AddColumn(u"Variables", ColumnAlignment::Left);
    for (const auto& record : records) {
        table.AddRow({record.name, DecimalText(record.size), Join(record.variableNames, u", ")});
    }
}

void BuildVariablesTable(const ModelGroup& group, ReportTable& table) {
    std::vector<VariableRecord> records;
    records.reserve(group.variables.size());
    for (const ModelVariable& variable : group.variables) records.push_back(MakeVariableRecord(variable));
    SortRecordsByName(records);

    table.AddColumn(u"Variable", ColumnAlignment::Left);
    table.AddColumn(u"Data Type", ColumnAlignment::Left);
    table.AddColumn(u"Dimensions", ColumnAlignment::Left);
    table.AddColumn(u"Attributes", ColumnAlignment::Left);
    for (auto& record : records) {
        std::vector<std::u16string> cells;
        cells.reserve(4);
        cells.push_back(std::move(record.name));
        cells.push_back(std::move(record.typeName));
        cells.push_back(Join(record.dimensionNames, u", "));
        cells.push_back(std::move(record.attributeList));
        table.AddRow(std::move(cells));
    }
}

void BuildGlobalAttributesTable(const ModelGroup& group, ReportTable& table) {
    std::vector<AttributeRecord> records;
    for (const ModelAttribute attribute : group.attributes) {
        if (attribute.valueText)
            records.push_back(
                {UTF8Util::ToUtf16(attribute.name), {}, UTF8Util::ToUtf16(*attribute.valueText)});
    }
    SortRecordsByName(records);

    table.AddColumn(u"Attribute Name", ColumnAlignment::Left);
    table.AddColumn(u"Attribute Value", ColumnAlignment::Left);
    for (const auto& record : records) table.AddRow({record.name, ShownValues(record)});
}

void BuildGroupsTable(const DescriptionModel& model, ReportTable& table) {
    auto& names = table.AddColumn(u"Name", ColumnAlignment::Left).cells;
    for (std::size_t group : model.listing) names.push_back(UTF8Util::ToUtf16(model.groups[group].fullName));
}
