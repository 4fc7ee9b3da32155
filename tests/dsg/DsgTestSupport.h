/*
 * Locates fixtures, opens them as entries and turns what the reader delivers into plain values
 * that a test can compare. A test usually builds a filter, drains a cursor into a vector of
 * records, then unpacks their variants. Tests that write files do so in a per-test folder whose
 * lifetime is that of a local object.
 */
#pragma once
// Fixture paths and small helpers of the sampling-geometry reader tests.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/DsgException.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/dsg/NetCDFWorkspace.h"

namespace DsgTest {

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(DSG_FIXTURE_DIR) / name;
}
inline std::filesystem::path SourceData(const std::string& name) {
    return std::filesystem::path(DSG_SOURCE_DATA_DIR) / name;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempDir {
  public:
    TempDir() {
        // The test info is null outside a running test, so construct this inside a test body.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs of one test apart; two objects alive in the same test
        // would share the folder.
        path_ =
            std::filesystem::temp_directory_path() / ("ncgp-dsg-" + std::string(info->test_suite_name()) +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Copy(const std::string& fixture, const std::string& as) const {
        const auto target = path_ / as;
        // The new name may include subfolders, as in "a/b.nc", which copy_file would not create.
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(Fixture(fixture), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

  private:
    std::filesystem::path path_;
};

inline std::shared_ptr<VornDSG::DsgEntry> OpenEntry(
    const std::string& fixture, std::shared_ptr<const VornNetCDFDSG::NcMLDocument> doc = {}) {
    return VornDSG::DsgEntry::Open(Fixture(fixture), doc);
}

// Every feature the cursor delivers, as copies of the record.
template <typename Record>
std::vector<Record> ReadAll(const VornDSG::DsgEntry& entry, const VornDSG::SpatialFilter& filter) {
    auto cursor = entry.OpenCursor(filter);
    // One record is refilled by each Next, hence the copies; a Record type that doesn't match
    // throws std::bad_cast.
    auto record = cursor->NewRecord();
    std::vector<Record> out;
    while (cursor->Next(record)) out.push_back(dynamic_cast<const Record&>(*record));
    return out;
}

// Instance names come first: Filter({}, {"value"}) names one observation variable and no instance
// variable.
inline VornDSG::SpatialFilter Filter(std::vector<std::string> instance = {},
                                     std::vector<std::string> obs = {},
                                     const WKSEnvelopeZ& envelope = WKSEnvelopeZ()) {
    return VornDSG::SpatialFilter(nullptr, 1, envelope, std::move(instance), std::move(obs));
}

inline double Num(const VornDSG::NcVariant& v) {
    return VornDSG::System::s_ToDouble(v);
}
inline bool None(const VornDSG::NcVariant& v) {
    return VornDSG::System::s_bEmpty(v);
}
inline std::string Text(const VornDSG::NcVariant& v) {
    const auto* s = std::get_if<std::string>(&v);
    // The marker makes a wrong type fail the comparison instead of throwing.
    return s ? *s : std::string("<not text>");
}

// The message of the exception a call throws, or "" when it throws none.
template <typename Call>
std::string ErrorOf(Call call) {
    // Exceptions of other types pass through to the test framework.
    try {
        call();
    } catch (const VornDSG::Exception& e) {
        return e.ToString();
    }
    return {};
}

}  // namespace DsgTest
