/*
 * Damages copies of sound NetCDF files and checks that opening them fails with a clear message
 * that begins with the file's path. Classic files are patched at fixed header offsets or cut
 * short, and each must name its own fault. A NetCDF-4 file cut in half must fail alike on repeated
 * attempts and through both ways of opening, then work once restored. The fixtures stay untouched,
 * as all damage is done in a temporary directory.
 */
#include <fstream>

#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;

void WriteBigEndian(const std::filesystem::path& file, std::streamoff at, uint32_t value) {
    // Opening for both input and output keeps the existing contents; output alone would empty the
    // file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    // Classic headers store integers with the high byte first, and the shifts give that order on
    // any host: 5000 becomes 00 00 13 88.
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    f.write(bytes, 4);
}

TEST(DamagedFile, ClassicHeadersAreCheckedBeforeNetCDFReadsThem) {
    TempDir dir;
    // Offset 16 of a classic file is the length of the first dimension's name.
    const auto longName = dir.Copy("timeseries_orthogonal.nc", "long_name.nc");
    WriteBigEndian(longName, 16, 5000);
    const auto hugeName = dir.Copy("timeseries_orthogonal.nc", "huge_name.nc");
    // This length has its top bit set, so the message shows 4026531840 only if it is read as
    // unsigned.
    WriteBigEndian(hugeName, 16, 0xF0000000u);
    const auto badTag = dir.Copy("timeseries_orthogonal.nc", "bad_tag.nc");
    // Offset 8 follows the four magic bytes and the record count, and holds the tag that opens the
    // dimension list.
    WriteBigEndian(badTag, 8, 0x0Bu);
    const auto truncated = dir.Copy("timeseries_orthogonal.nc", "truncated.nc");
    // The header stays whole here; only the data it points to are cut off.
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) - 8);
    const auto records = dir.Copy("point_records.nc", "records.nc");
    std::filesystem::resize_file(records, std::filesystem::file_size(records) - 4);
    const auto streaming = dir.Copy("point_records.nc", "streaming.nc");
    WriteBigEndian(streaming, 4, 0xFFFFFFFFu);  // the record count NetCDF-C would report as 4294967295
    const auto headerOnly = dir.Path() / "header_only.nc";
    // The temporary stream closes at the end of this statement, so the four bytes are on disk
    // before the file is opened.
    std::ofstream(headerOnly, std::ios::binary) << "CDF\x01";
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    const Case cases[] = {
        {longName, "damaged NetCDF header: a name of 5000 bytes"},
        {hugeName, "damaged NetCDF header: a name of 4026531840 bytes"},
        {badTag, "damaged NetCDF header: a dimension list with a bad tag"},
        {truncated, "data lie past the end of the file"},
        {records, "records whose data lie past the end of the file"},
        {streaming, "records whose data lie past the end of the file"},
        {headerOnly, "damaged NetCDF header: header runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const std::string error = ErrorOf([&] { VornDSG::DsgEntry::Open(c.file, nullptr); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 matches only at the start, so this demands that the message begin
        // with the path.
        EXPECT_EQ(error.rfind(c.file.string(), 0), 0u) << error;
    }
    // The check passes every sound fixture, classic and NetCDF-4 alike.
    for (const char* fixture : {"timeseries_orthogonal.nc", "point.nc4", "timeseries_contiguous.nc4"}) {
        EXPECT_NO_THROW(OpenEntry(fixture)) << fixture;
    }
    const auto points =
        ReadAll<VornDSG::PointFeature>(*OpenEntry("point_records.nc"), Filter({"quality", "code"}));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(Num(points[2].InstanceValue(1)), 30);
}

TEST(DamagedFile, ADamagedNetCDF4FileFailsTheSameWayEveryTime) {
    TempDir dir;
    const auto damaged = dir.Copy("timeseries_contiguous.nc4", "damaged.nc4");
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
    VornNetCDFDSG::NetCDFWorkspace ws;
    // Every call uses the same workspace, so whatever it keeps from a failed attempt is still
    // there for the next one.
    auto reconcile = [&] { ws.ReconcileEntries({damaged}, VornDSG::eTimeSeries, nullptr, false); };
    const std::string first = ErrorOf(reconcile);
    EXPECT_EQ(first.rfind(damaged.string(), 0), 0u) << first;
    EXPECT_NE(first.find("cannot be opened as NetCDF"), std::string::npos) << first;
    EXPECT_EQ(ErrorOf(reconcile), first);
    EXPECT_EQ(ErrorOf([&] { VornDSG::DsgEntry::Open(damaged, nullptr); }), first);
    // Once the file is whole again it is read afresh.
    dir.Copy("timeseries_contiguous.nc4", "damaged.nc4");
    EXPECT_EQ(ErrorOf(reconcile), "");
}

}  // namespace
