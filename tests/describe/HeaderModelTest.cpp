// A plain classic file is described from its header alone, with no NetCDF-C call; the description must be
// the one NetCDF-C's reading gives, in the model and in all three outputs, byte for byte.

#include <fstream>
#include <sstream>

#include "module/describe/DescriptionModelReader.h"
#include "module/describe/HeaderDescriptionModel.h"
#include "module/describe/NetCDFFileDescription.h"
#include "module/describe/OpenedInput.h"
#include "platform/ncio/NcOpen.h"
#include "platform/runtime/UTF8Util.h"
#include "tests/describe/ClassicFileBytes.h"
#include "tests/describe/TestFiles.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(NCGP_DESCRIBE_FIXTURE_DIR) + "/" + name;
}

std::string Text(const ModelAttributeList& list) {
    std::string text;
    for (const ModelAttribute a : list)
        text += std::string(a.name) + "=" + (a.valueText ? "[" + std::string(*a.valueText) + "]" : "-") + ";";
    return text;
}

// Every fact of the model, one line each, so that a difference shows where it is.
std::string Text(const DescriptionModel& model) {
    std::ostringstream out;
    out << "cube " << model.cube << "\nlisting";
    for (std::size_t g : model.listing) out << " " << g;
    for (const ModelGroup& group : model.groups) {
        out << "\ngroup " << group.name << " " << group.fullName << " children " << group.children.size();
        for (const ModelDimension& d : group.dimensions)
            out << "\n dim " << d.name << " " << d.size << " " << d.unlimited;
        for (const ModelVariable& v : group.variables) {
            out << "\n var " << v.name << " " << v.typeName << " (";
            for (const std::string& d : v.dimensionNames) out << d << ",";
            out << ") " << Text(v.attributes);
        }
        out << "\n atts " << Text(group.attributes);
    }
    return out.str();
}

// The table messages, the markdown file and the CDL-like file of the description.
std::string Outputs(const NetCDFFileDescription& description, const ScratchFolder& folder) {
    std::string text;
    description.WriteMessages(
        [&](const std::u16string& message) { text += UTF8Util::ToUtf8(message) + "\n"; });
    const std::string md = folder.File("out.md"), cdl = folder.File("out.cdl");
    description.WriteMarkdownFile(UTF8Util::ToUtf16(md));
    description.WriteCdlFile(UTF8Util::ToUtf16(cdl));
    return text + "--- md\n" + ReadWholeFile(md) + "--- cdl\n" + ReadWholeFile(cdl);
}

struct Case {
    const char* label;
    std::string path;
    bool plain;
};

// The reason of a refusal, or nothing.
std::string Open(const std::string& path, ncio::NcKeep keep, ncio::NcHandle& handle) {
    try {
        handle = ncio::NcOpen(ncio::NcSource(path), ncio::NcMode::Read, keep);
    } catch (const ncio::NcOpenError& e) {
        return e.Reason();
    }
    return {};
}

void ExpectDescribedAlike(const Case& c, const ScratchFolder& folder) {
    SCOPED_TRACE(c.label);
    ncio::NcHandle header, netcdf;
    const std::string refused = Open(c.path, ncio::NcKeep::HeaderAttributes, netcdf);
    EXPECT_EQ(Open(c.path, ncio::NcKeep::Header, header), refused);
    if (!refused.empty()) {
        EXPECT_FALSE(c.plain) << refused;
        return;
    }
    ASSERT_NE(header.Header(), nullptr);
    EXPECT_EQ(!header.Header()->NotPlain(), c.plain) << header.Header()->NotPlain().value_or("plain");
    EXPECT_EQ(header.Id() < 0, c.plain);
    ASSERT_GE(netcdf.Id(), 0);
    if (c.plain) {
        EXPECT_EQ(Text(ReadHeaderDescriptionModel(*header.Header())), Text(ReadDescriptionModel(netcdf)));
    }
    const std::u16string path = UTF8Util::ToUtf16(c.path);
    EXPECT_EQ(Outputs(NetCDFFileDescription(path, header), folder),
              Outputs(NetCDFFileDescription(path, netcdf), folder));
}

std::string Write(const ScratchFolder& folder, const std::string& name, const ClassicFileBytes& file) {
    const std::string path = folder.File(name);
    std::ofstream(path, std::ios::binary) << file.Bytes();
    return path;
}

// A file whose names are tried both ways: NFC "é", the same letter decomposed (NetCDF-C hands out both as
// the header holds them), a name that begins with a combining mark, and names whose byte order differs from
// their order without case.
ClassicFileBytes OddNames() {
    ClassicFileBytes f;
    f.dimensions = {{"x", 2}, {"\xCC\x81x", 1}, {"B", 3}};
    const auto attributes = [] {
        return std::vector<ClassicAttribute>{
            ClassicAttribute::Text("e\xCC\x81", "decomposed"), ClassicAttribute::Text("\xC3\xA9", "composed"),
            ClassicAttribute::Ints("Z", {1}), ClassicAttribute::Ints("a", {2})};
    };
    f.attributes = attributes();
    f.variables = {{"e\xCC\x81", {0}, NC_INT, attributes()},
                   {"\xC3\xA9", {1, 2}, NC_SHORT, {}},
                   {"_b", {}, NC_DOUBLE, {}},
                   {"A", {2}, NC_BYTE, attributes()}};
    return f;
}

// Records and the unlimited dimension, in every format.
ClassicFileBytes Records(int version, std::uint64_t records) {
    ClassicFileBytes f;
    f.version = version;
    f.recordCount = records;
    f.dimensions = {{"n", 3}, {"time", 0}};
    f.variables = {{"fixed", {0}, NC_FLOAT, {}},
                   {"t", {1}, NC_DOUBLE, {ClassicAttribute::Text("units", "days since 2000-01-01")}},
                   {"v", {1, 0}, NC_SHORT, {}}};
    return f;
}

// The streaming marker as the record count: NetCDF-C reports it as the count. A file with records under it
// would be refused by the header check, so this one has none.
ClassicFileBytes Streamed(int version) {
    ClassicFileBytes f;
    f.version = version;
    f.recordCount = f.Streaming();
    f.dimensions = {{"time", 0}, {"n", 2}};
    f.variables = {{"v", {1}, NC_INT, {}}};
    return f;
}

// Char attributes cut at a zero byte, empty attributes, the cube's description in another case.
ClassicFileBytes Values(const std::string& description) {
    ClassicFileBytes f;
    f.attributes = {ClassicAttribute::Text("description", description),
                    ClassicAttribute::Text("empty", ""),
                    ClassicAttribute::Text("cut", std::string("ab\0cd", 5)),
                    ClassicAttribute::Ints("none", {}),
                    ClassicAttribute::Ints("Description", {7}),
                    ClassicAttribute::Text("latin1", "caf\xE9")};
    return f;
}

// Every type of CDF-5, in variables and in attributes.
ClassicFileBytes Cdf5Types() {
    ClassicFileBytes f;
    f.version = 5;
    f.dimensions = {{"n", 2}};
    for (nc_type type = NC_BYTE; type <= NC_UINT64; ++type) {
        if (type == NC_STRING) continue;
        const std::string name = "v" + std::to_string(type);
        const std::size_t bytes = static_cast<std::size_t>(nctypelen(type)) * 2;
        std::string values(bytes, '\xFF');
        values[0] = '\x01';
        f.variables.push_back({name, {0}, type, {{"a" + std::to_string(type), type, 2, values}}});
    }
    return f;
}

}  // namespace

TEST(HeaderDescriptionModel, EqualsNetCDFReadingOfEveryClassicFile) {
    const ScratchFolder folder;
    std::vector<Case> cases;
    for (const char* fixture : {"cdf5.nc", "classic_values.nc", "cube.nc", "example_lat.nc", "not_cube.nc",
                                "offset64.nc", "repeated_name.nc", "root_only.nc"})
        cases.push_back({fixture, Fixture(fixture), true});
    ClassicFileBytes empty;
    ClassicFileBytes repeatedDimension = Records(1, 2);
    repeatedDimension.dimensions[0].first = "time";
    ClassicFileBytes repeatedVariable = Records(2, 2);
    repeatedVariable.variables[2].name = "t";
    ClassicFileBytes repeatedAttribute = Values("x");
    repeatedAttribute.attributes[1].name = "cut";
    ClassicFileBytes zeroByte = OddNames();
    zeroByte.variables[2].name = std::string("_\0b", 3);
    const std::vector<std::pair<std::string, ClassicFileBytes>> made = {
        {"empty", empty},
        {"odd names", OddNames()},
        {"records, classic", Records(1, 2)},
        {"records, 64-bit offset", Records(2, 3)},
        {"records, CDF-5", Records(5, 1)},
        {"no records", Records(2, 0)},
        {"streamed, classic", Streamed(1)},
        {"streamed, CDF-5", Streamed(5)},
        {"values, a cube", Values("chronotope SURVEY cube")},
        {"values, a panel cube cut short", Values(std::string("Chronotope Survey Panel Cube\0x", 30))},
        {"values, no cube", Values("Chronotope Survey")},
        {"CDF-5 types", Cdf5Types()},
    };
    for (const auto& [label, file] : made)
        cases.push_back({label.c_str(), Write(folder, label + ".nc", file), true});
    const std::vector<std::pair<std::string, ClassicFileBytes>> notPlain = {
        {"a dimension name repeated", repeatedDimension},
        {"a variable name repeated", repeatedVariable},
        {"an attribute name repeated", repeatedAttribute},
        {"a name with a zero byte", zeroByte},
    };
    for (const auto& [label, file] : notPlain)
        cases.push_back({label.c_str(), Write(folder, label + ".nc", file), false});
    for (const Case& c : cases) ExpectDescribedAlike(c, folder);
}

// The tool's one open: a plain classic file is open by its header alone, and the cube check reads the header.
TEST(HeaderDescriptionModel, OpenedInputReadsAPlainClassicFileWithoutNetCDF) {
    struct Expected {
        const char* fixture;
        bool byHeader;
        bool cube;
    };
    for (const Expected& e : {Expected{"cube.nc", true, true}, Expected{"not_cube.nc", true, false},
                              Expected{"all_types.nc4", false, false}}) {
        OpenedInput input;
        input.Refresh(Fixture(e.fixture));
        ASSERT_TRUE(input.IsOpen()) << e.fixture;
        EXPECT_EQ(input.Handle().Id() < 0, e.byHeader) << e.fixture;
        EXPECT_EQ(input.IsCube(), e.cube) << e.fixture;
        input.Release();
        EXPECT_FALSE(input.IsOpen());
        EXPECT_EQ(input.Handle().Header(), nullptr);
    }
}

// A damaged header is refused as before, whether or not the header is kept.
TEST(HeaderDescriptionModel, DamagedHeaderIsRefusedWithTheCheckText) {
    const ScratchFolder folder;
    std::string bytes = ClassicFileBytes(Records(1, 2)).Bytes();
    bytes.resize(bytes.size() - 4);
    const std::string path = folder.File("cut.nc");
    std::ofstream(path, std::ios::binary) << bytes;
    const NetCDFFileDescription description(UTF8Util::ToUtf16(path));
    EXPECT_FALSE(description.IsOpen());
    EXPECT_EQ(UTF8Util::ToUtf8(description.OpenError()),
              "damaged NetCDF header: records whose data lie past the end of the file (a truncated file?)");
}
