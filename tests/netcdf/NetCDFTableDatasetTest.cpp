// Feature classes and tables that the workspace makes from the feature layer and table view definitions:
// their fields and types, the rows read through cursors of any block size compared with the values the CDL
// holds, nulls, unpacking, texts, 64-bit integers, points, and the definitions the data source refuses.

#include <cmath>
#include <string>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/ITable.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/Variant.h"
#include "tests/netcdf/NetCDFTestSupport.h"

namespace {

// Inside this unnamed namespace the function hides the B of the same signature in
// NetCDFTestSupport.h. Code that calls B must stay inside the namespace, because a call from
// global scope would find both and be ambiguous.
BString B(const char* text) {
    return BString::FromUtf8(text);
}

// The tests fill this by position, so the order of the members is part of how it is used:
// variables, row dimensions, x, y, z, m, then the fixed indexes as pairs such as {"time", 1}. An
// empty x is what turns the request into a table view.
struct Request {
    std::vector<std::string> variables;
    std::vector<std::string> rows;
    std::string x, y, z, m;
    std::vector<std::pair<std::string, LONG>> indexes;
};

// The workspace's dataset for the request (a table view definition when no x is given).
HRESULT Make(const Request& r, ComPtr<IDataset>* dataset, const char* fixture = "point_rows.nc4") {
    auto ws = OpenWorkspace(fixture);
    ComPtr<ILayerDefinition> definition;
    // An empty x decides both the class made here and the settings interface asked for below, so
    // the two tests must stay in step.
    HRESULT hr = AfCreateInstance(
        r.x.empty() ? CLSID_NetCDFTableViewDefinition : CLSID_NetCDFFeatureLayerDefinition, definition.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IName> name;
    // The definition learns of the workspace through its name object. The results of this and the
    // setters below are not kept: what Make returns comes from creating the definition, from
    // SetIndex or from CreateDataset.
    ComPtr<IDataset>::QueryFrom(ws)->GetNameObject(name.Put());
    definition->SetDataSource(name.Get());
    if (r.x.empty()) {
        auto settings = ComPtr<INetCDFTableSettings>::QueryFrom(definition);
        settings->SetVariables(StringArray::FromUtf8(r.variables).Get());
        settings->SetRowDimensions(StringArray::FromUtf8(r.rows).Get());
    } else {
        auto settings = ComPtr<INetCDFFeatureSettings>::QueryFrom(definition);
        settings->SetVariables(StringArray::FromUtf8(r.variables).Get());
        settings->SetRowDimensions(StringArray::FromUtf8(r.rows).Get());
        settings->SetXVariable(B(r.x.c_str()));
        settings->SetYVariable(B(r.y.c_str()));
        // An unused z or m is passed on as an empty string, which the point test relies on to get
        // a dataset without z.
        settings->SetZVariable(B(r.z.c_str()));
        settings->SetMVariable(B(r.m.c_str()));
    }
    // Indexes are set after the source and the row dimensions are in place. The first one refused
    // ends Make before CreateDataset, so the caller's dataset pointer is left as it was.
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    for (const auto& [dim, index] : r.indexes)
        if (HRESULT set = setter->SetIndex(B(dim.c_str()), index); FAILED(set)) return set;
    return ComPtr<IDatasetCreator>::QueryFrom(ws)->CreateDataset(B("rows"), definition.Get(), dataset->Put());
}

// The text shows the kind of value as well as its size: a floating 10 becomes "10.000000" and an
// integer 10 becomes "10". Floating values are compared to six decimals only. A type not listed
// gives "?", which matches no expected cell.
std::string Cell(const VARIANT& v) {
    switch (v.vt) {
        case VT_NULL:
            return "null";
        case VT_I2:
            return std::to_string(v.iVal);
        case VT_I4:
            return std::to_string(v.lVal);
        case VT_I8:
            return std::to_string(v.llVal);
        case VT_UI8:
            return std::to_string(v.ullVal);
        case VT_R4:
            return std::to_string(v.fltVal);
        case VT_R8:
            return std::to_string(v.dblVal);
        case VT_BSTR:
            // The quotes keep a text that reads null apart from a real null, and make trailing
            // blanks visible in a comparison.
            return "'" + BString(v.bstrVal).Utf8() + "'";
        default:
            return "?";
    }
}

// Every row's cells as text, read blockRows rows at a time.
std::vector<std::vector<std::string>> Rows(IDataset* dataset, LONG blockRows) {
    auto table = ComPtr<ITable>::QueryFrom(dataset);
    ComPtr<ICursor> cursor;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns rows.
    EXPECT_EQ(table->OpenCursor(blockRows, nullptr, cursor.Put()), S_OK);
    LONG fields = 0, n = 0;
    table->GetFieldCount(&fields);
    std::vector<std::vector<std::string>> rows;
    long long first = -1;
    // Any result but S_OK ends the loop, a failure as well as the end of the rows, so callers
    // notice a read cut short by the missing rows.
    while (cursor->NextBlock(&n) == S_OK) {
        // A block size of 0 sets no limit here, so only positive sizes are checked. A block may
        // hold fewer rows than asked for.
        if (blockRows > 0) {
            EXPECT_LE(n, blockRows);
        }
        // The first row is counted over the whole table, and must equal the number of rows
        // gathered so far. This catches skipped and repeated rows even when the blocks are of
        // uneven length.
        cursor->GetFirstRow(&first);
        EXPECT_EQ(first, static_cast<long long>(rows.size()));
        for (LONG r = 0; r < n; ++r) {
            std::vector<std::string> row;
            for (LONG f = 0; f < fields; ++f) {
                Variant v;
                // The row given to GetValue counts from the start of the current block, not of the
                // table.
                EXPECT_EQ(cursor->GetValue(f, r, v.Put()), S_OK);
                row.push_back(Cell(v.Get()));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<std::string> Column(const std::vector<std::vector<std::string>>& rows, size_t field) {
    std::vector<std::string> column;
    // The checked at() throws when a row has too few cells, which fails the test instead of
    // reading past the row.
    for (const auto& row : rows) column.push_back(row.at(field));
    return column;
}

std::vector<std::pair<std::string, LONG>> Fields(IDataset* dataset) {
    auto table = ComPtr<ITable>::QueryFrom(dataset);
    LONG count = 0;
    table->GetFieldCount(&count);
    std::vector<std::pair<std::string, LONG>> fields;
    for (LONG f = 0; f < count; ++f) {
        BString name;
        // A type of -1 that survives the call shows that GetField wrote nothing.
        LONG type = -1;
        table->GetField(f, &name, &type);
        fields.emplace_back(name.Utf8(), type);
    }
    return fields;
}

// The row dimensions become the leading fields, in the order requested, and the variables follow
// in theirs. The packed variable is Double because the field holds the unpacked values, and big
// has a 64-bit field so that no integer is rounded.
TEST(NetCDFTableDataset, FieldsAreTypedToHoldEveryValue) {
    ComPtr<IDataset> dataset;
    ASSERT_EQ(
        Make({{"v", "packed", "big", "ranged", "tag", "code"}, {"y", "x"}, "", "", "", "", {}}, &dataset),
        S_OK);
    using Fields_ = std::vector<std::pair<std::string, LONG>>;
    EXPECT_EQ(Fields(dataset.Get()), (Fields_{{"y", FieldTypeDouble},
                                              {"x", FieldTypeDouble},
                                              {"v", FieldTypeSingle},
                                              {"packed", FieldTypeDouble},
                                              {"big", FieldTypeBigInteger},
                                              {"ranged", FieldTypeInteger},
                                              {"tag", FieldTypeText},
                                              {"code", FieldTypeText}}));
    long long count = 0;
    ASSERT_EQ(ComPtr<ITable>::QueryFrom(dataset)->GetRowCount(&count), S_OK);
    // Two values of y times three of x make six rows. The time dimension of v is neither a row
    // dimension nor fixed here, and adds no rows.
    EXPECT_EQ(count, 6);
    LONG category = 0;
    dataset->GetCategory(&category);
    // The request names no x, so the result is a plain table and not a feature class.
    EXPECT_EQ(category, GPDatasetTable);
}

// Any block size gives the same rows: blocks stop where a run of the outer dimension ends.
TEST(NetCDFTableDataset, RowsAreTheSameForEveryBlockSize) {
    // Fixing time at 1 selects one step of v. The variable packed has no time dimension, yet the
    // same request accepts it.
    ComPtr<IDataset> dataset;
    ASSERT_EQ(Make({{"v", "swapped", "packed", "big", "ranged", "tag", "code"},
                    {"y", "x"},
                    "",
                    "",
                    "",
                    "",
                    {{"time", 1}}},
                   &dataset),
              S_OK);
    // The read with block size 0 is checked against literal values first and then serves as the
    // reference for the other sizes.
    const auto rows = Rows(dataset.Get(), 0);
    ASSERT_EQ(rows.size(), 6u);
    // The last row dimension turns fastest, so a row's number is 3 * y index + x index. Row 4 has
    // y index 1 and x index 1, which gives y 2, x 20 and the null in v.
    EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"1.000000", "1.000000", "1.000000", "2.000000",
                                                         "2.000000", "2.000000"}));
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"10.000000", "20.000000", "30.000000", "10.000000",
                                                         "20.000000", "30.000000"}));
    // time at index 1; the fill value is null.
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"10.000000", "11.000000", "12.000000", "13.000000",
                                                         "null", "15.000000"}));
    // Stored x before y, read in the rows' order.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"100.000000", "101.000000", "102.000000",
                                                         "200.000000", "201.000000", "202.000000"}));
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"100.000000", "101.000000", "102.000000",
                                                         "103.000000", "104.000000", "105.000000"}));
    // The first value is 2^63 - 1. On a way through double it would round to 9223372036854775808,
    // so the exact text proves that the integer was never converted.
    EXPECT_EQ(Column(rows, 5), (std::vector<std::string>{"9223372036854775807", "null", "1", "2", "3", "4"}));
    // The 0 in row 1 is a real value and must stay apart from the nulls in rows 0 and 4.
    EXPECT_EQ(Column(rows, 6), (std::vector<std::string>{"null", "0", "5", "10", "null", "7"}));
    EXPECT_EQ(Column(rows, 7), (std::vector<std::string>{"'a'", "'b'", "'c'", "'d'", "'e'", "'f'"}));
    // Texts of one, two and four characters share a column, and the quotes would show any padding
    // left on the shorter ones.
    EXPECT_EQ(Column(rows, 8), (std::vector<std::string>{"'aa'", "'bbbb'", "'c'", "'dd'", "'e'", "'ffff'"}));
    // These sizes fall below, on and above the three rows of one y, and 7 exceeds the whole table
    // of six rows.
    for (LONG block : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(Rows(dataset.Get(), block), rows) << block;
}

TEST(NetCDFTableDataset, PointsComeFromCoordinatesAlongTheRowDimensions) {
    ComPtr<IDataset> dataset;
    // The x and y variables supply the points, z is left out and ranged supplies m. Only v is
    // asked for as an ordinary variable.
    ASSERT_EQ(Make({{"v"}, {"y", "x"}, "x", "y", "", "ranged", {}}, &dataset), S_OK);
    LONG category = 0;
    dataset->GetCategory(&category);
    EXPECT_EQ(category, GPDatasetFeatureClass);
    auto properties = ComPtr<IDatasetProperties>::QueryFrom(dataset);
    LONG shape = 0;
    // Both flags start opposite to the expected answer, so a call that leaves them unwritten fails
    // the checks.
    VARIANT_BOOL hasZ = VARIANT_TRUE, hasM = VARIANT_FALSE;
    properties->GetShapeType(&shape);
    properties->GetZM(&hasZ, &hasM);
    EXPECT_EQ(shape, ShapeKindPoint);
    EXPECT_EQ(hasZ, VARIANT_FALSE);
    EXPECT_EQ(hasM, VARIANT_TRUE);
    BString wkt;
    properties->GetSpatialReference(&wkt);
    EXPECT_NE(wkt.Utf8().find("WGS 84"), std::string::npos);

    ComPtr<ICursor> cursor;
    ASSERT_EQ(ComPtr<ITable>::QueryFrom(dataset)->OpenCursor(4, nullptr, cursor.Put()), S_OK);
    // The expected points follow the row order, with x turning fastest: row 3 is the first of the
    // second y, at (10, 2).
    const double xs[] = {10, 20, 30, 10, 20, 30}, ys[] = {1, 1, 1, 2, 2, 2};
    // The counter seen runs on across blocks while r starts again at 0 in each, so seen is the
    // index into the expected points.
    LONG n = 0, seen = 0;
    while (cursor->NextBlock(&n) == S_OK)
        for (LONG r = 0; r < n; ++r, ++seen) {
            double x = 0, y = 0, z = 0, m = 0;
            EXPECT_EQ(cursor->GetPoint(r, &x, &y, &z, &m), S_OK);
            EXPECT_EQ(x, xs[seen]);
            EXPECT_EQ(y, ys[seen]);
            // A dataset without z reports it as NaN, which cannot be mistaken for a height of 0.
            EXPECT_TRUE(std::isnan(z));
        }
    EXPECT_EQ(seen, 6);
    double x = 0, y = 0, z = 0, m = 0;
    EXPECT_EQ(cursor->GetPoint(0, &x, &y, &z, &m), E_INVALIDARG);  // after the last block
}

TEST(NetCDFTableDataset, DefinitionsThatDoNotFitTheFileAreRefused) {
    struct Case {
        const char* what;
        Request request;
    };
    // Cases with an empty x go through the table view and the others through the feature layer, so
    // both kinds of definition are tested. In the third case v has the time dimension but packed
    // does not, and one variable that does not fit is enough to refuse the request.
    const Case cases[] = {
        {"unknown variable", {{"nothing"}, {}, "", "", "", "", {}}},
        {"unknown row dimension", {{"v"}, {"depth"}, "", "", "", "", {}}},
        {"row dimension a variable lacks", {{"packed", "v"}, {"time"}, "", "", "", "", {}}},
        {"x with a dimension the variable lacks", {{"packed"}, {"y", "x"}, "time", "y", "", "", {}}},
        {"x equal to y", {{"v"}, {"y", "x"}, "x", "x", "", "", {}}},
        {"text as x", {{"v"}, {"y", "x"}, "tag", "y", "", "", {}}},
        {"row dimension also fixed", {{"v"}, {"y", "x"}, "", "", "", "", {{"x", 0}}}},
    };
    for (const Case& c : cases) {
        // A new pointer for each case keeps a dataset from one case from being taken for the
        // result of the next.
        ComPtr<IDataset> dataset;
        EXPECT_EQ(Make(c.request, &dataset), E_INVALIDARG) << c.what;
        EXPECT_FALSE(dataset) << c.what;
    }
    // An index outside its dimension never reaches a read: the definition refuses it.
    ComPtr<IDataset> dataset;
    // Index 1 of time is accepted in the block size test and 2 is refused here, so the valid
    // indexes are 0 and 1.
    EXPECT_EQ(Make({{"v"}, {"y", "x"}, "", "", "", "", {{"time", 2}}}, &dataset), E_INVALIDARG);
}

TEST(NetCDFTableDataset, CursorsRefuseCellsOutsideTheBlock) {
    ComPtr<IDataset> dataset;
    // The fields are y, x, v and tag, numbered 0 to 3. The field numbers used below depend on this
    // order.
    ASSERT_EQ(Make({{"v", "tag"}, {"y", "x"}, "", "", "", "", {}}, &dataset), S_OK);
    ComPtr<ICursor> cursor;
    ASSERT_EQ(ComPtr<ITable>::QueryFrom(dataset)->OpenCursor(2, nullptr, cursor.Put()), S_OK);
    LONG n = 0;
    ASSERT_EQ(cursor->NextBlock(&n), S_OK);
    Variant v;
    // A block of two has rows 0 and 1, so row 2 is the first one outside, although the table
    // itself has more rows.
    EXPECT_EQ(cursor->GetValue(0, 2, v.Put()), E_INVALIDARG);
    EXPECT_EQ(cursor->GetValue(5, 0, v.Put()), E_INVALIDARG);
    std::vector<double> numbers(2);
    EXPECT_EQ(cursor->GetDoubles(3, numbers.data(), 2), E_INVALIDARG);  // a text field
    EXPECT_EQ(cursor->GetDoubles(2, numbers.data(), 1), E_INVALIDARG);  // shorter than the block
    EXPECT_EQ(cursor->GetDoubles(2, numbers.data(), 2), S_OK);
    // With no index set for time, v is read at index 0 and gives 0 and 1. At index 1 the same
    // cells hold 10 and 11.
    EXPECT_EQ(numbers, (std::vector<double>{0, 1}));
    double x, y, z, m;
    EXPECT_EQ(cursor->GetPoint(0, &x, &y, &z, &m), E_NOINTERFACE);  // a table has no points
}

}  // namespace

namespace {

// Which variables can give a point's coordinates is the data source's own judgement: numeric variables along
// the variable's dimensions, the usual x and y among them by their units.
TEST(NetCDFTableDataset, PointCoordinatesAreJudgedByTheDataSource) {
    auto ws = OpenWorkspace("point_rows.nc4");
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(ws);
    auto helper = MakeHelper();
    BString x, y;
    // A variable along y and x gets the coordinate variables of those names by default. The
    // variable time has no such pair, and that is reported as S_FALSE, not as an error.
    ASSERT_EQ(exporter->GetDefaultXYDimensions(B("v"), nullptr, kPointCoordinates, &x, &y), S_OK);
    EXPECT_EQ(x.Utf8(), "x");
    EXPECT_EQ(y.Utf8(), "y");
    EXPECT_EQ(exporter->GetDefaultXYDimensions(B("time"), nullptr, kPointCoordinates, &x, &y), S_FALSE);
    ComPtr<IStringArray> candidates;
    ASSERT_EQ(helper->GetXYVariables(ws.Get(), B("packed"), candidates.Put()), S_OK);
    // The candidates exclude packed itself, v and time, which need a time dimension that packed
    // lacks, and the texts tag and code. What is left is numeric and lies along y, x or both.
    EXPECT_EQ(Texts(candidates.Get()), (std::vector<std::string>{"y", "x", "swapped", "big", "ranged"}));
    EXPECT_EQ(helper->CheckXYVariable(ws.Get(), B("v"), B("x")), S_OK);
    EXPECT_EQ(helper->CheckXYVariable(ws.Get(), B("v"), B("tag")), E_INVALIDARG);  // text
    EXPECT_EQ(helper->CheckXYVariable(ws.Get(), B("packed"), B("time")),
              E_INVALIDARG);  // a dimension it lacks
    EXPECT_EQ(helper->CheckXYVariable(ws.Get(), B("v"), B("nothing")), E_INVALIDARG);
}

}  // namespace
