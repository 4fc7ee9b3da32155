#include "platform/ncio/ClassicHeaderCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFixture(const std::string& name) {
    std::ifstream in(fs::path(NCIO_FIXTURE_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithWord(std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// One file, rewritten for every case, in a folder of its own that goes with the test.
class ScratchFile {
  public:
    ScratchFile() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("ncio_header_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path_ = folder_ / "header.nc";
    }
    ~ScratchFile() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const fs::path& Write(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        return path_;
    }

  private:
    fs::path folder_;
    fs::path path_;
};

// Buffers smaller than a field, of odd sizes and larger than the file: the verdict must not change with them.
constexpr std::size_t kBufferSizes[] = {1, 3, 7, 64, ncio::SequentialFileReader::kDefaultBufferBytes};

std::optional<std::string> VerdictForEveryBuffer(const fs::path& file) {
    const auto verdict = ncio::ClassicHeaderCheck::Check(file);
    for (std::size_t size : kBufferSizes) {
        EXPECT_EQ(ncio::ClassicHeaderCheck::Check(file, size), verdict) << "buffer of " << size << " bytes";
        // Keeping the attributes reads their values instead of passing over them; the verdict stays.
        std::optional<ncio::ClassicHeaderAttributes> attributes;
        EXPECT_EQ(ncio::ClassicHeaderCheck::Check(file, &attributes, size), verdict)
            << "buffer of " << size << " bytes, attributes kept";
        std::optional<ncio::ClassicHeader> header;
        EXPECT_EQ(ncio::ClassicHeaderCheck::Check(file, &header, size), verdict)
            << "buffer of " << size << " bytes, header kept";
        if (verdict) {
            EXPECT_FALSE(attributes) << "attributes kept of a damaged header";
            EXPECT_FALSE(header) << "header kept of a damaged header";
        }
    }
    return verdict;
}
}  // namespace

TEST(ClassicHeaderCheck, EachDamageGetsItsVerdict) {
    // grid.nc (CDF-1): dimension name length at 16, dimension tag at 8, variable tag at 36, rank at 56, the
    // dimension id at 60, attribute tag at 64, attribute type at 84 and length at 88, variable type at 96,
    // its begin at 104; 120 bytes in all.
    const std::string grid = ReadFixture("grid.nc");
    const std::string records = ReadFixture("records.nc");
    const std::string prefix = "damaged NetCDF header: ";
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> verdict;
    } cases[] = {
        {"sound CDF-1", grid, std::nullopt},
        {"sound CDF-2 with records", records, std::nullopt},
        {"sound CDF-5", ReadFixture("wide_counts.nc"), std::nullopt},
        {"not classic", "CDF\x03" + grid.substr(4), std::nullopt},
        {"long name", WithWord(grid, 16, 5000), prefix + "a name of 5000 bytes"},
        {"huge name", WithWord(grid, 16, 0xF0000000u), prefix + "a name of 4026531840 bytes"},
        {"dimension tag", WithWord(grid, 8, 0x0B), prefix + "a dimension list with a bad tag"},
        {"variable tag", WithWord(grid, 36, 0x0A), prefix + "a variable list with a bad tag"},
        {"rank", WithWord(grid, 56, 2000), prefix + "a variable of 2000 dimensions"},
        {"dimension id", WithWord(grid, 60, 5), prefix + "a variable with an unknown dimension"},
        {"attribute tag", WithWord(grid, 64, 0x0D), prefix + "an attribute list with a bad tag"},
        {"attribute type", WithWord(grid, 84, 99), prefix + "an attribute of unknown type"},
        {"attribute length", WithWord(grid, 88, 0x7FFFFFFF), prefix + "an attribute longer than the file"},
        {"variable type", WithWord(grid, 96, 11), prefix + "a variable of unknown type"},
        {"variable begin", WithWord(grid, 104, 0x10000),
         prefix + "a variable whose data lie past the end of the file (a truncated file?)"},
        {"header cut", grid.substr(0, 100), prefix + "header runs past the end of the file"},
        {"magic only", "CDF\x01", prefix + "header runs past the end of the file"},
        {"records cut", records.substr(0, records.size() - 4),
         prefix + "records whose data lie past the end of the file (a truncated file?)"},
    };
    ScratchFile file;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerdictForEveryBuffer(file.Write(c.bytes)), c.verdict);
    }
}

// Every word of each fixture overwritten with values that tags, counts and lengths take at their edges, and
// every length the file can be cut to: however the buffer falls across the fields, the verdict is the same.
TEST(ClassicHeaderCheck, VerdictsDoNotDependOnTheBuffer) {
    ScratchFile file;
    for (const char* fixture : {"grid.nc", "records.nc", "wide_counts.nc"}) {
        SCOPED_TRACE(fixture);
        const std::string sound = ReadFixture(fixture);
        ASSERT_GT(sound.size(), 8u);
        for (std::size_t at = 4; at + 4 <= sound.size(); at += 4) {
            for (std::uint32_t value : {0u, 1u, 0x0Au, 0x0Bu, 0x0Cu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
                SCOPED_TRACE(testing::Message() << "word at " << at << " = " << value);
                VerdictForEveryBuffer(file.Write(WithWord(sound, at, value)));
            }
        }
        for (std::size_t length = 4; length < sound.size(); ++length) {
            SCOPED_TRACE(testing::Message() << "cut to " << length);
            VerdictForEveryBuffer(file.Write(sound.substr(0, length)));
        }
    }
}
