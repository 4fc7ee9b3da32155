/*
 * Turns the file model into report tables in two stages. Each build function adds the headings and
 * hands the table a rows object, whose constructor works out any order it needs as positions in
 * the model's vectors. Cell text is made only when Fill is called for a row, so those vectors must
 * stay unchanged until the table is written. The model's UTF-8 names are widened to UTF-16 for
 * sorting and for the cells.
 */
#include "module/describe/DescriptionTables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "module/describe/DescriptionRecords.h"
#include "module/describe/ValueText.h"
#include "platform/runtime/UTF8Util.h"

namespace {
using Order = std::vector<std::uint32_t>;

void Append(std::u16string& cell, std::string_view utf8) {
    UTF8Util::AppendUtf16(cell, utf8);
}

// The names joined with ", ".
template <class Names>
void AppendJoined(std::u16string& cell, const Names& names) {
    bool first = true;
    for (std::string_view name : names) {
        if (!first) cell += u", ";
        Append(cell, name);
        first = false;
    }
}

// The positions of the names in the order their rows are listed (SortRecordsByName).
Order OrderWithoutCase(std::vector<std::u16string> names) {
    // Each record carries its original position through the sort: the names b, A, a end as A (1),
    // a (2), b (0), which gives the order 1, 2, 0.
    std::vector<IndexRecord> records;
    records.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        records.push_back({std::move(names[i]), static_cast<std::uint32_t>(i)});
    SortRecordsByName(records);
    Order order;
    order.reserve(records.size());
    for (const IndexRecord& record : records) order.push_back(record.index);
    return order;
}

std::vector<std::u16string> VariableNames(const ModelGroup& group) {
    std::vector<std::u16string> names;
    names.reserve(group.variables.size());
    for (const ModelVariable& variable : group.variables) names.push_back(UTF8Util::ToUtf16(variable.name));
    return names;
}

// The variables that use each dimension are gathered once, on construction, so that Fill only has
// to join their names.
class DimensionRows final : public ReportRows {
  public:
    explicit DimensionRows(const ModelGroup& group) : group_(group) {
        std::vector<std::u16string> names;
        for (const ModelDimension& dimension : group.dimensions)
            names.push_back(UTF8Util::ToUtf16(dimension.name));
        order_ = OrderWithoutCase(std::move(names));
        FindUsers();
    }

    std::size_t Count() const override { return order_.size(); }

    void Fill(std::size_t row, std::span<std::u16string> cells) const override {
        // The row is a place in the listing, the index a place in the model; users_ goes by the
        // index, not by the row.
        const std::size_t index = order_[row];
        const ModelDimension& dimension = group_.dimensions[index];
        Append(cells[0], dimension.name);
        Append(cells[1], std::to_string(dimension.size));
        bool first = true;
        for (std::uint32_t variable : users_[index]) {
            if (!first) cells[2] += u", ";
            Append(cells[2], group_.variables[variable].name);
            first = false;
        }
    }

  private:
    // For every dimension, the group's variables that have a dimension of its name, each name once and in
    // code-unit order.
    void FindUsers() {
        // The keys are views of the model's own strings. If two dimensions share a name, emplace
        // keeps the first, which then gets all the users.
        std::unordered_map<std::string_view, std::size_t> byName;
        for (std::size_t i = 0; i < group_.dimensions.size(); ++i)
            byName.emplace(group_.dimensions[i].name, i);
        const std::vector<std::u16string> names = VariableNames(group_);
        Order byCodeUnits(names.size());
        for (std::size_t i = 0; i < byCodeUnits.size(); ++i) byCodeUnits[i] = static_cast<std::uint32_t>(i);
        // The model's byte order can differ from code-unit order once surrogate pairs occur:
        // U+FF5E comes before U+1F600 in UTF-8 but after it in UTF-16, where the latter starts
        // with D83D. Names already in order skip the sort.
        const auto before = [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; };
        if (!std::is_sorted(byCodeUnits.begin(), byCodeUnits.end(), before))
            std::sort(byCodeUnits.begin(), byCodeUnits.end(), before);
        users_.resize(group_.dimensions.size());
        for (std::uint32_t variable : byCodeUnits) {
            for (const std::string& dimension : group_.variables[variable].dimensionNames) {
                const auto found = byName.find(dimension);
                // A variable may use a dimension of an enclosing group, which has no row in this
                // table.
                if (found == byName.end()) continue;
                Order& users = users_[found->second];
                // Variables come in name order, so comparing with the last user is enough to catch
                // a repeat: v(x, x) is listed once under x.
                if (users.empty() || names[users.back()] != names[variable]) users.push_back(variable);
            }
        }
    }

    const ModelGroup& group_;
    Order order_;
    std::vector<Order> users_;
};

class VariableRows final : public ReportRows {
  public:
    explicit VariableRows(const ModelGroup& group)
        : group_(group), order_(OrderWithoutCase(VariableNames(group))) {}

    std::size_t Count() const override { return order_.size(); }

    void Fill(std::size_t row, std::span<std::u16string> cells) const override {
        const ModelVariable& variable = group_.variables[order_[row]];
        Append(cells[0], variable.name);
        Append(cells[1], variable.typeName);
        AppendJoined(cells[2], variable.dimensionNames);
        cells[3] = FormatAttributeList(variable.attributes);
    }

  private:
    const ModelGroup& group_;
    Order order_;
};

// Leaves out attributes without values, so positions among the kept names have to be mapped back
// to positions in the model.
class AttributeRows final : public ReportRows {
  public:
    explicit AttributeRows(const ModelGroup& group) : group_(group) {
        std::vector<std::u16string> names;
        Order withValues;
        for (std::size_t i = 0; i < group.attributes.size(); ++i) {
            const ModelAttribute attribute = group.attributes[i];
            if (!attribute.valueText) continue;
            names.push_back(UTF8Util::ToUtf16(attribute.name));
            withValues.push_back(static_cast<std::uint32_t>(i));
        }
        // With attributes b, c (no value) and a, names holds b, a and withValues 0, 2; the sorted
        // positions 1, 0 then become 2, 0 in order_.
        for (std::uint32_t position : OrderWithoutCase(std::move(names)))
            order_.push_back(withValues[position]);
    }

    std::size_t Count() const override { return order_.size(); }

    void Fill(std::size_t row, std::span<std::u16string> cells) const override {
        const ModelAttribute attribute = group_.attributes[order_[row]];
        Append(cells[0], attribute.name);
        // The constructor kept only attributes with a value, so the optional is filled here.
        Append(cells[1], *attribute.valueText);
    }

  private:
    const ModelGroup& group_;
    Order order_;
};

// Needs no sort of its own: the rows follow the model's listing, whose entries are indexes into
// its groups.
class GroupRows final : public ReportRows {
  public:
    explicit GroupRows(const DescriptionModel& model) : model_(model) {}

    std::size_t Count() const override { return model_.listing.size(); }

    void Fill(std::size_t row, std::span<std::u16string> cells) const override {
        Append(cells[0], model_.groups[model_.listing[row]].fullName);
    }

  private:
    const DescriptionModel& model_;
};
}  // namespace

void BuildDimensionsTable(const ModelGroup& group, ReportTable& table) {
    // Columns must be added in the order in which the rows' Fill numbers its cells, here 0 to 2.
    table.AddColumn(u"Dimension", ColumnAlignment::Left);
    table.AddColumn(u"Size", ColumnAlignment::Center);
    table.AddColumn(u"Variables", ColumnAlignment::Left);
    table.SetRows(std::make_unique<DimensionRows>(group));
}

void BuildVariablesTable(const ModelGroup& group, ReportTable& table) {
    table.AddColumn(u"Variable", ColumnAlignment::Left);
    table.AddColumn(u"Data Type", ColumnAlignment::Left);
    table.AddColumn(u"Dimensions", ColumnAlignment::Left);
    table.AddColumn(u"Attributes", ColumnAlignment::Left);
    table.SetRows(std::make_unique<VariableRows>(group));
}

void BuildGlobalAttributesTable(const ModelGroup& group, ReportTable& table) {
    table.AddColumn(u"Attribute Name", ColumnAlignment::Left);
    table.AddColumn(u"Attribute Value", ColumnAlignment::Left);
    table.SetRows(std::make_unique<AttributeRows>(group));
}

void BuildGroupsTable(const DescriptionModel& model, ReportTable& table) {
    table.AddColumn(u"Name", ColumnAlignment::Left);
    table.SetRows(std::make_unique<GroupRows>(model));
}
