#include "platform/ncio/ClassicHeader.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ncio/ClassicHeaderCheck.h"
#include "platform/ncio/NcOpen.h"

namespace {

namespace fs = std::filesystem;

std::string FixturePath(const std::string& name) {
    return (fs::path(NCIO_FIXTURE_DIR) / name).string();
}

// What NetCDF-C lists of one attribute list, against what the header kept.
void ExpectAttributesAsNetCDF(int ncid, int variable, const ncio::ClassicHeaderAttributes& kept) {
    int count = 0;
    ASSERT_EQ(nc_inq_varnatts(ncid, variable, &count), NC_NOERR);
    ASSERT_EQ(kept.Count(variable), count);
    for (int number = 0; number < count; ++number) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        std::size_t length = 0;
        ASSERT_EQ(nc_inq_attname(ncid, variable, number, name), NC_NOERR);
        ASSERT_EQ(nc_inq_att(ncid, variable, name, &type, &length), NC_NOERR);
        const auto* entry = kept.Find(variable, number);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(kept.Name(*entry), name);
        EXPECT_EQ(entry->type, type) << name;
        EXPECT_EQ(entry->length, length) << name;
    }
}

// Every fact NetCDF-C gives of the file's dimensions, variables and attributes, against the header kept.
void ExpectHeaderAsNetCDF(const std::string& path) {
    SCOPED_TRACE(path);
    std::optional<ncio::ClassicHeader> header;
    ASSERT_EQ(ncio::ClassicHeaderCheck::Check(path, &header), std::nullopt);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->NotPlain(), std::nullopt);
    int ncid = -1, ndims = 0, nvars = 0, unlimited = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    ASSERT_EQ(nc_inq(ncid, &ndims, &nvars, nullptr, &unlimited), NC_NOERR);
    ASSERT_EQ(header->Dimensions().size(), static_cast<std::size_t>(ndims));
    EXPECT_EQ(header->UnlimitedDimension(),
              unlimited < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(unlimited)));
    for (int d = 0; d < ndims; ++d) {
        char name[NC_MAX_NAME + 1] = {};
        std::size_t length = 0;
        ASSERT_EQ(nc_inq_dim(ncid, d, name, &length), NC_NOERR);
        const auto& kept = header->Dimensions()[static_cast<std::size_t>(d)];
        EXPECT_EQ(kept.name, name);
        EXPECT_EQ(d == unlimited ? header->RecordCount() : kept.length, length) << name;
    }
    ASSERT_EQ(header->Variables().size(), static_cast<std::size_t>(nvars));
    for (int v = 0; v < nvars; ++v) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        int rank = 0, dimensionIds[NC_MAX_VAR_DIMS] = {};
        ASSERT_EQ(nc_inq_var(ncid, v, name, &type, &rank, dimensionIds, nullptr), NC_NOERR);
        const auto& kept = header->Variables()[static_cast<std::size_t>(v)];
        EXPECT_EQ(kept.name, name);
        EXPECT_EQ(kept.type, type) << name;
        EXPECT_EQ(kept.dimensionIds, std::vector<std::uint32_t>(dimensionIds, dimensionIds + rank)) << name;
        ExpectAttributesAsNetCDF(ncid, v, header->Attributes());
    }
    ExpectAttributesAsNetCDF(ncid, NC_GLOBAL, header->Attributes());
    nc_close(ncid);
}

}  // namespace

TEST(ClassicHeader, KeepsWhatNetCDFReadsOfEveryFormat) {
    for (const char* fixture : {"grid.nc", "records.nc", "wide_counts.nc"})
        ExpectHeaderAsNetCDF(FixturePath(fixture));
}

// A plain header opens without NetCDF-C: the handle holds the header and no NetCDF-C id. Any other file goes
// to NetCDF-C as before, a header kept or not.
TEST(ClassicHeader, APlainHeaderOpensWithoutNetCDF) {
    ncio::NcHandle handle =
        ncio::NcOpen(ncio::NcSource(FixturePath("records.nc")), ncio::NcMode::Read, ncio::NcKeep::Header);
    EXPECT_TRUE(handle.IsOpen());
    EXPECT_LT(handle.Id(), 0);
    ASSERT_NE(handle.Header(), nullptr);
    EXPECT_EQ(handle.Header()->RecordCount(), 3u);
    EXPECT_EQ(handle.HeaderAttributes(), &handle.Header()->Attributes());
    ncio::NcHandle moved = std::move(handle);
    EXPECT_FALSE(handle.IsOpen());
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_EQ(moved.Header(), nullptr);

    const ncio::NcHandle attributesOnly = ncio::NcOpen(ncio::NcSource(FixturePath("records.nc")),
                                                       ncio::NcMode::Read, ncio::NcKeep::HeaderAttributes);
    EXPECT_GE(attributesOnly.Id(), 0);
    EXPECT_NE(attributesOnly.HeaderAttributes(), nullptr);
}

// Two dimensions of length 0: which is the unlimited one is NetCDF-C's to say.
TEST(ClassicHeader, AHeaderThatIsNotPlainGoesToNetCDF) {
    std::ifstream in(FixturePath("records.nc"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t length = bytes.find("station") + 8;
    bytes.replace(length, 4, std::string(4, '\0'));
    const fs::path path =
        fs::temp_directory_path() / ("ncio_two_unlimited_" + std::to_string(::getpid()) + ".nc");
    std::ofstream(path, std::ios::binary) << bytes;
    std::optional<ncio::ClassicHeader> header;
    ASSERT_EQ(ncio::ClassicHeaderCheck::Check(path, &header), std::nullopt);
    EXPECT_EQ(header->NotPlain(), "more than one unlimited dimension");
    try {
        const ncio::NcHandle handle =
            ncio::NcOpen(ncio::NcSource(path.string()), ncio::NcMode::Read, ncio::NcKeep::Header);
        EXPECT_GE(handle.Id(), 0);
    } catch (const ncio::NcOpenError& e) {
        EXPECT_NE(e.Status(), NC_NOERR) << e.Reason();
    }
    fs::remove(path);
}
