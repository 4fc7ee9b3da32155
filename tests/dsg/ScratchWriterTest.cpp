// The writer thread of the scratch file: slots handed over land at their offsets whatever the order, written
// one by one or together, and a failed write is reported to the filler, which still gets free slots.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "DsgTestSupport.h"
#include "platform/dsg/ScratchWriter.h"

namespace {

using DsgTest::TempDir;

TEST(ScratchWriter, SlotsLandAtTheirOffsets) {
    // More writes than slots, the last one short: from the end of the file back, so that no two neighbour
    // one another in the queue, and from the start on, so that they are written together.
    for (const bool backwards : {true, false}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        TempDir dir;
        const auto path = dir.Path() / "scratch";
        const int fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const size_t kSlotBytes = 4, kWrites = 100;
        std::string expected((kWrites - 1) * kSlotBytes + 2, '\0');
        {
            VornDSG::ScratchWriter writer(fd, 3, kSlotBytes, 1);
            size_t slot = 0;
            for (size_t w = 0; w < kWrites; ++w) {
                const size_t k = backwards ? kWrites - 1 - w : w;
                const size_t bytes = k == kWrites - 1 ? 2 : kSlotBytes;
                for (size_t b = 0; b < bytes; ++b) {
                    const char c = static_cast<char>('a' + (k + b) % 26);
                    writer.Slot(slot)[b] = static_cast<unsigned char>(c);
                    expected[k * kSlotBytes + b] = c;
                }
                ASSERT_EQ(writer.Write(slot, bytes, static_cast<off_t>(k * kSlotBytes)), 0);
            }
            EXPECT_EQ(writer.Wait(), 0);
        }
        close(fd);
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, expected);
    }
}

TEST(ScratchWriter, AFailedWriteIsReported) {
    TempDir dir;
    const auto path = dir.Path() / "scratch";
    std::ofstream(path).put('x');
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // every write fails
    ASSERT_GE(fd, 0);
    {
        VornDSG::ScratchWriter writer(fd, 2, 8, 1);
        size_t slot = 0;
        for (int k = 0; k < 10; ++k) writer.Write(slot, 8, 8 * k);
        EXPECT_EQ(writer.Wait(), EBADF) << std::strerror(writer.Wait());
        EXPECT_EQ(writer.Write(slot, 8, 0), EBADF);
    }
    close(fd);
}

}  // namespace
