#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DsgTestSupport.h"
#include "platform/dsg/DsgException.h"
#include "platform/dsg/NcFile.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace {

using namespace DsgTest;
using VornNetCDFDSG::NcFile;
using VornNetCDFDSG::NcSchema;
using VornNetCDFDSG::NcVariableInfo;
using VornNetCDFDSG::RawBlock;

struct Slab {
    std::vector<size_t> start, count;
};

// The whole variable, its first and its last value.
std::vector<Slab> Slabs(const NcSchema& schema, const NcVariableInfo& var) {
    Slab whole, first, last;
    for (int d : var.dims) {
        const size_t length = schema.DimLength(d);
        whole.start.push_back(0), whole.count.push_back(length);
        first.start.push_back(0), first.count.push_back(length > 0 ? 1 : 0);
        last.start.push_back(length > 0 ? length - 1 : 0), last.count.push_back(length > 0 ? 1 : 0);
    }
    return {whole, first, last};
}

// NetCDF-C's bytes, or its status when it fails.
int ReadWithNetCDF(int ncid, const NcVariableInfo& var, const Slab& slab, std::vector<unsigned char>& bytes) {
    size_t n = 1;
    for (size_t c : slab.count) n *= c;
    bytes.assign(n * ncio::NcTypeSize(var.type), 0);
    if (n == 0) return NC_NOERR;
    ncio::NcLock lock;
    return nc_get_vara(ncid, var.varid, slab.start.data(), slab.count.data(), bytes.data());
}

// Every slab of every numeric and char variable, through NcFile and through NetCDF-C on a handle opened
// beside it: the same bytes, or both fail.
void ExpectAsNetCDF(const std::filesystem::path& path, const std::function<void()>& afterOpen = {}) {
    SCOPED_TRACE(path.string());
    const auto file = NcFile::Open(path);
    const NcSchema schema = file->ReadSchema();
    int ncid = -1;
    {
        ncio::NcLock lock;
        ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    }
    if (afterOpen) afterOpen();
    for (const NcVariableInfo& var : schema.vars) {
        if (var.type == NC_STRING) continue;
        for (const Slab& slab : Slabs(schema, var)) {
            SCOPED_TRACE(var.name);
            std::vector<unsigned char> expected;
            const int status = ReadWithNetCDF(ncid, var, slab, expected);
            RawBlock block;
            if (status != NC_NOERR) {
                EXPECT_THROW(file->Read(schema, var, slab.start, slab.count, block), VornDSG::Exception);
                continue;
            }
            file->Read(schema, var, slab.start, slab.count, block);
            EXPECT_EQ(block.type, var.type);
            EXPECT_EQ(block.bytes, expected);
        }
    }
    ncio::NcLock lock;
    nc_close(ncid);
}

TEST(NcFileRead, ValuesAreNetCDFsInEveryFormat) {
    for (const char* fixture : {"point_records.nc", "timeseries_orthogonal.nc", "profile_indexed.nc",
                                "trajectory_contiguous.nc", "point.nc4", "timeseries_contiguous.nc4"})
        ExpectAsNetCDF(Fixture(fixture));
}

// Cut after the open, the file has values past its end that only NetCDF-C knows what to make of.
TEST(NcFileRead, AFileCutShortAfterTheOpenReadsAsNetCDFReadsIt) {
    TempDir dir;
    for (const char* fixture : {"point_records.nc", "timeseries_orthogonal.nc"}) {
        const auto path = dir.Copy(fixture, std::string("cut_") + fixture);
        ExpectAsNetCDF(path,
                       [&] { std::filesystem::resize_file(path, std::filesystem::file_size(path) - 6); });
    }
}

}  // namespace
