/*
 * Checks, cell by cell, the tables that the builder functions make from a description model of a
 * NetCDF file. A test reads a fixture, or a file it writes itself, into a DescriptionModel, lets
 * one builder fill a ReportTable from a group or from the whole model, and compares a UTF-8 copy
 * of the result with literal rows. The copy is taken while the model still exists, since many
 * tests pass a temporary one. The last test builds no table: it reads the same classic files in
 * two ways and expects equal attributes.
 */
#include "module/describe/DescriptionTables.h"

#include <netcdf.h>

#include "module/describe/DescriptionModelReader.h"
#include "platform/ncio/NcOpen.h"
#include "platform/runtime/UTF8Util.h"
#include "tests/describe/TestFiles.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

std::string Fixture(const std::string& name) {
    return std::string(NCGP_DESCRIBE_FIXTURE_DIR) + "/" + name;
}

// What a table shows, taken while the model it reads is there.
struct Shown {
    std::vector<std::string> headers;
    std::vector<ColumnAlignment> alignments;
    Rows rows;
};

Shown ShownOf(const ReportTable& table) {
    Shown shown;
    for (const auto& column : table.Columns()) {
        shown.headers.push_back(UTF8Util::ToUtf8(column.header));
        shown.alignments.push_back(column.alignment);
    }
    // One buffer serves all rows, so RowCells has to replace what the row before left in it, and
    // the cells are converted before the next call.
    std::vector<std::u16string> cells;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        table.RowCells(r, cells);
        shown.rows.emplace_back();
        for (const auto& cell : cells) shown.rows.back().push_back(UTF8Util::ToUtf8(cell));
    }
    return shown;
}

// The reference points into the argument. Inside one EXPECT_EQ a temporary Shown lives long
// enough; a test that needs the rows later copies them into a Rows of its own.
const Rows& RowsOf(const Shown& table) {
    return table.rows;
}

const std::vector<std::string>& HeadersOf(const Shown& table) {
    return table.headers;
}

// The handle is a temporary that ends with this statement, so the model must hold by value all
// that the tables read from it later.
DescriptionModel ModelOf(const std::string& path) {
    return ReadDescriptionModel(ncio::NcOpen(ncio::NcSource(path)));
}

// The group of that full name.
const ModelGroup& GroupOf(const DescriptionModel& model, const std::string& fullName) {
    for (const ModelGroup& group : model.groups) {
        if (group.fullName == fullName) return group;
    }
    // A wrong name ends the test with that name as the message, since there is no group to return
    // a reference to.
    throw std::out_of_range(fullName);
}

// The part is only borrowed. When a caller writes ModelOf(...).groups[0], the model lives until
// the end of the caller's full expression, which is after ShownOf has copied the cells out.
template <class Builder, class Part>
Shown Build(Builder build, const Part& part) {
    ReportTable table;
    build(part, table);
    return ShownOf(table);
}
}  // namespace

TEST(DescriptionTables, DimensionsAreSortedWithoutCaseAndListTheirVariables) {
    const Shown table = Build(BuildDimensionsTable, ModelOf(Fixture("root_only.nc")).groups[0]);
    EXPECT_EQ(HeadersOf(table), (std::vector<std::string>{"Dimension", "Size", "Variables"}));
    EXPECT_EQ(table.alignments[1], ColumnAlignment::Center);
    // The last column keeps byte order, so Temp (T is 0x54) stands before precip (p is 0x70),
    // unlike the rows of the variables table. A dimension that no variable uses still gets its
    // row, with an empty last cell.
    EXPECT_EQ(RowsOf(table), (Rows{{"Lat", "2", "Temp, temp"},
                                   {"lon", "3", "Temp, precip, temp"},
                                   {"time", "2", "Temp, precip, temp"},
                                   {"unused", "4", ""}}));
}

TEST(DescriptionTables, VariablesShowTypeDimensionsAndAttributes) {
    // The values of one attribute are joined by a bare comma and the attributes by a comma and a
    // space, so "missing = -1, range = 0,100" is two attributes. A scalar has an empty dimensions
    // cell.
    const Shown table = Build(BuildVariablesTable, ModelOf(Fixture("root_only.nc")).groups[0]);
    EXPECT_EQ(HeadersOf(table),
              (std::vector<std::string>{"Variable", "Data Type", "Dimensions", "Attributes"}));
    // temp and Temp are equal without case: they keep the byte order of the file's map.
    EXPECT_EQ(RowsOf(table),
              (Rows{{"precip", "short", "time, lon", "missing = -1, range = 0,100"},
                    {"scalar", "int", "", ""},
                    {"Temp", "double", "time, Lat, lon", "big = 1e+20"},
                    {"temp", "float", "time, Lat, lon", "empty = \"\", scale = 0.1, units = \"K\""}}));
}

TEST(DescriptionTables, GlobalAttributesAreSortedWithoutCase) {
    // In byte order Conventions would come before blank, as C is 0x43 and b is 0x62; blank in
    // front shows that case is ignored.
    const Shown table = Build(BuildGlobalAttributesTable, ModelOf(Fixture("root_only.nc")).groups[0]);
    EXPECT_EQ(HeadersOf(table), (std::vector<std::string>{"Attribute Name", "Attribute Value"}));
    // ncgen stores "" as one zero character: a text that is empty, not an attribute without values.
    EXPECT_EQ(RowsOf(table),
              (Rows{{"blank", "\"\""}, {"Conventions", "\"CF-1.8\""}, {"title", "\"Root only\""}}));
}

// CDL cannot express an attribute of length 0, so the file is made here.
TEST(DescriptionTables, AttributesWithoutValuesGetNoRowOrOnlyTheirName) {
    ScratchFolder folder;
    const std::string path = folder.File("empty_attributes.nc");
    int nc = 0, dim = 0, var = 0;
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &nc), NC_NOERR);
    ASSERT_EQ(nc_def_dim(nc, "x", 1, &dim), NC_NOERR);
    ASSERT_EQ(nc_def_var(nc, "v", NC_INT, 1, &dim, &var), NC_NOERR);
    ASSERT_EQ(nc_put_att_text(nc, var, "nothing", 0, ""), NC_NOERR);
    ASSERT_EQ(nc_put_att_int(nc, var, "one", NC_INT, 1, std::vector<int>{1}.data()), NC_NOERR);
    ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, "nothing", 0, ""), NC_NOERR);
    ASSERT_EQ(nc_put_att_text(nc, NC_GLOBAL, "something", 1, "s"), NC_NOERR);
    // Closing also ends define mode and writes the header, so the file must be closed before
    // ModelOf opens it.
    ASSERT_EQ(nc_close(nc), NC_NOERR);

    // A copy, because the model it comes from is gone after this statement and two tables are
    // built from the group.
    const ModelGroup root = ModelOf(path).groups[0];
    EXPECT_EQ(RowsOf(Build(BuildGlobalAttributesTable, root)), (Rows{{"something", "\"s\""}}));
    EXPECT_EQ(RowsOf(Build(BuildVariablesTable, root)), (Rows{{"v", "int", "x", "nothing, one = 1"}}));
}

TEST(DescriptionTables, GroupsAreListedByShortNameWithTheirFullNames) {
    // This builder takes the whole model instead of one group. The order follows the last part of
    // each name, so /b/a (a) comes before its parent /b (b).
    const Shown table = Build(BuildGroupsTable, ModelOf(Fixture("all_types.nc4")));
    EXPECT_EQ(HeadersOf(table), std::vector<std::string>{"Name"});
    EXPECT_EQ(RowsOf(table), (Rows{{"/"}, {"/b/a"}, {"/b"}, {"/empty"}}));
}

TEST(DescriptionTables, EveryTypeOfVariableAndAttributeIsShown) {
    const ModelGroup root = ModelOf(Fixture("all_types.nc4")).groups[0];
    const Rows rows = RowsOf(Build(BuildVariablesTable, root));
    // Enum values appear by member name, opaque ones as hexadecimal digits, compound and
    // variable-length ones in braces. The integers lie at or near the ends of their types:
    // 18446744073709551615 is 2^64-1, which neither a signed 64-bit integer nor a double can hold
    // exactly.
    const Rows expected = {
        {"bytes", "byte", "n", "v = -128,127"},
        {"c", "char", "n", "v = \"K\""},
        {"d", "double", "n", "v = 1e+20,3.14159"},
        {"e", "flag_t", "n", "v = ON"},
        {"f", "float", "n", "v = 0.1,-2.5e-07"},
        {"i", "int", "obs", "v = -2147483647,7"},
        {"i64", "int64", "obs", "v = -9223372036854775807"},
        {"o", "blob_t", "", "v = 0XDEADBEEF"},
        {"p", "point_t", "n", "v = {1, 2.5},{3, 4.5},{5, 6.5}"},
        {"r", "ragged_t", "n", "v = {1, 2},{3}"},
        {"s", "short", "n", "v = -32768,-1"},
        {"str", "string", "n", "v = \"first\",\"second, with comma\",\"\""},
        {"u64", "uint64", "obs", "v = 18446744073709551615"},
        {"ub", "ubyte", "n", "v = 0,255"},
        {"ui", "uint", "obs", "v = 4294967295"},
        {"us", "ushort", "n", "v = 65535"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(RowsOf(Build(BuildGlobalAttributesTable, root)),
              (Rows{{"int64s", "1,-2"}, {"names", "\"a\",\"b\""}, {"title", "\"All types\""}}));
}

TEST(DescriptionTables, SizesAreNotCutTo32Bits) {
    // 3000000000 is above 2147483647, the largest signed 32-bit value; squeezed into one it would
    // read -1294967296.
    EXPECT_EQ(RowsOf(Build(BuildDimensionsTable, ModelOf(Fixture("all_types.nc4")).groups[0])),
              (Rows{{"huge", "3000000000", ""},
                    {"n", "3", "bytes, c, d, e, f, p, r, s, str, ub, us"},
                    {"obs", "3", "i, i64, u64, ui"}}));
}

// User-defined types are named from the group that sees them, below the root as well, and stay named when
// another copy of the file is opened and closed in between.
TEST(DescriptionTables, UserDefinedTypesSurviveClosingAnotherFile) {
    ncio::NcHandle file = ncio::NcOpen(ncio::NcSource(Fixture("all_types.nc4")));
    // The second handle is opened and closed while the first stays open, and the model is read
    // only afterwards. Reading it earlier would not show whether the type names outlast the close.
    ncio::NcOpen(ncio::NcSource(Fixture("all_types.nc4"))).Close();
    const DescriptionModel model = ReadDescriptionModel(file);
    const Rows rows = RowsOf(Build(BuildVariablesTable, model.groups[0]));
    // Stops the test before rows[3] and rows[8] could reach past the end.
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[3], (std::vector<std::string>{"e", "flag_t", "n", "v = ON"}));
    EXPECT_EQ(rows[8], (std::vector<std::string>{"p", "point_t", "n", "v = {1, 2.5},{3, 4.5},{5, 6.5}"}));
    EXPECT_EQ(RowsOf(Build(BuildVariablesTable, GroupOf(model, "/b/a"))),
              (Rows{{"blob", "blob_t", "", ""}, {"w", "ragged_t", "", ""}}));
}

// A copy of a fixture whose header names two attributes alike, which ncgen does not write: each `from` in it
// becomes `to`, a name of the same length.
std::string WithRenamedAttribute(const ScratchFolder& folder, const std::string& fixture,
                                 const std::string& from, const std::string& to) {
    std::string bytes = ReadWholeFile(Fixture(fixture));
    // The search goes on from the place just replaced, so it ends only if `to` differs from
    // `from`. Equal lengths keep the name lengths and data offsets stored in the header valid.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
    const std::string path = folder.File(fixture);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A classic file's attributes are taken from what the header check kept of them; they must read as NetCDF-C
// reads them, a header that repeats a name included.
TEST(DescriptionModel, ClassicHeaderAttributesReadAsNetCDFDoes) {
    const ScratchFolder folder;
    std::vector<std::string> files;
    for (const char* fixture : {"classic_values.nc", "root_only.nc", "offset64.nc", "cdf5.nc", "cube.nc"})
        files.push_back(Fixture(fixture));
    files.push_back(WithRenamedAttribute(folder, "repeated_name.nc", "twin_b", "twin_a"));
    for (const std::string& file : files) {
        const ncio::NcHandle kept =
            ncio::NcOpen(ncio::NcSource(file), ncio::NcMode::Read, ncio::NcKeep::HeaderAttributes);
        // Without kept attributes both models would come from NetCDF-C and the comparison would
        // prove nothing.
        ASSERT_NE(kept.HeaderAttributes(), nullptr) << file;
        const DescriptionModel fromHeader = ReadDescriptionModel(kept);
        const DescriptionModel fromNetCDF = ModelOf(file);
        ASSERT_EQ(fromHeader.groups.size(), fromNetCDF.groups.size()) << file;
        // A failed ASSERT_EQ returns from this lambda only: it keeps b[i] in range, and the lists
        // after this one are still compared.
        const auto same = [&](const ModelAttributeList& a, const ModelAttributeList& b) {
            ASSERT_EQ(a.size(), b.size()) << file;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].name, b[i].name) << file;
                EXPECT_EQ(a[i].valueText, b[i].valueText) << file << " " << a[i].name;
            }
        };
        // Classic files have no groups below the root, so groups[0] holds all there is to compare.
        same(fromHeader.groups[0].attributes, fromNetCDF.groups[0].attributes);
        ASSERT_EQ(fromHeader.groups[0].variables.size(), fromNetCDF.groups[0].variables.size()) << file;
        for (std::size_t v = 0; v < fromHeader.groups[0].variables.size(); ++v)
            same(fromHeader.groups[0].variables[v].attributes, fromNetCDF.groups[0].variables[v].attributes);
    }
}
