/*
 * Covers the small value and system types: GUID text and order, file queries, path handling,
 * envelopes and the recursive lock. The tests are independent of each other; the file test writes
 * a real file to the temporary folder and removes it again, and the lock test runs two threads
 * over one counter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <thread>

#include "platform/runtime/AfCriticalSection.h"
#include "platform/runtime/File.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/WKSGeometry.h"

namespace {
TEST(Guid, TextRoundTripAndOrder) {
    const GUID raw = {0x6E1C0B02, 0x5A2D, 0x4B8E, {0x9A, 0x01, 0x3C, 0x71, 0x0F, 0x00, 0x00, 0xAB}};
    const Guid g(raw);
    EXPECT_EQ(g.ToString(), u"{6E1C0B02-5A2D-4B8E-9A01-3C710F0000AB}");
    Guid parsed;
    ASSERT_TRUE(Guid::Parse(u"{6e1c0b02-5a2d-4b8e-9a01-3c710f0000ab}", &parsed));
    EXPECT_EQ(parsed, g);
    // The braces are required, while the case of the digits is free. The next text fails on its
    // last character, G, which is no hexadecimal digit.
    EXPECT_FALSE(Guid::Parse(u"6E1C0B02-5A2D-4B8E-9A01-3C710F0000AB", &parsed));
    EXPECT_FALSE(Guid::Parse(u"{6E1C0B02-5A2D-4B8E-9A01-3C710F0000AG}", &parsed));
    EXPECT_TRUE(Guid().IsNull());
    // The second g is equivalent to the first under the ordering, so only g and the null value
    // remain.
    std::set<Guid> sorted{g, Guid(), g};
    EXPECT_EQ(sorted.size(), 2u);
}

TEST(File, ExistsSizeAndTime) {
    const std::string path = ::testing::TempDir() + "/ncgp_file_test.txt";
    {
        // The inner scope closes the stream, so all five bytes are on disk before the size is
        // read.
        std::ofstream out(path, std::ios::binary);
        out << "12345";
    }
    File f(FileSystemPath::FromUtf8(path));
    EXPECT_TRUE(f.Exists());
    EXPECT_TRUE(f.IsRegularFile());
    EXPECT_EQ(f.Size().value_or(0), 5u);
    ASSERT_TRUE(f.ModificationTime().has_value());
    DateTime t;
    ASSERT_TRUE(DateTime::FromFileTime(*f.ModificationTime(), &t));
    EXPECT_GE(t.Year(), 2020);
    // The same File object notices the removal, so existence and size are read afresh and not
    // remembered.
    std::remove(path.c_str());
    EXPECT_FALSE(f.Exists());
    EXPECT_FALSE(f.Size().has_value());
    File folder(FileSystemPath::FromUtf8(::testing::TempDir()));
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_FALSE(folder.Size().has_value());
    EXPECT_FALSE(File(u"").Exists());
}

TEST(FileSystemPath, ComponentsAndExtensions) {
    FileSystemPath p(u"C:\\data\\rain.nc");
    EXPECT_EQ(p.Utf8(), "C:/data/rain.nc");
    EXPECT_EQ(p.FileName(), u"rain.nc");
    EXPECT_EQ(p.BaseName(), u"rain");
    EXPECT_EQ(p.Extension(), u"nc");
    p.SetExtension(u"md");
    EXPECT_EQ(p.FileName(), u"rain.md");
    const FileSystemPath units = FileSystemPath(u"/opt/ncgp") / u"Resources" / u"Gridsmith" / u"udunits2.xml";
    EXPECT_EQ(units.Utf8(), "/opt/ncgp/Resources/Gridsmith/udunits2.xml");
    EXPECT_EQ(units.Parent().FileName(), u"Gridsmith");
    EXPECT_EQ(FileSystemPath(u"Température.nc").Utf8(), "Temp\xC3\xA9rature.nc");
}

TEST(WKSEnvelope, EmptyStateAndGrowth) {
    WKSEnvelopeZ e;
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_TRUE(std::isnan(e.MaxDimension()));
    // A NaN height widens only x and y. A single point has extent 0, which differs from the NaN of
    // an empty envelope.
    e.Include(1, 2, std::nan(""));
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_FALSE(e.HasZ());
    EXPECT_EQ(e.MaxDimension(), 0.0);
    e.Include(4, 3, std::nan(""));
    EXPECT_EQ(e.MaxDimension(), 3.0);
    e.Include(2, 2, 10);
    // Heights now run from -5 to 10, and that extent of 15 exceeds the 3 in x.
    e.Include(2, 2, -5);
    EXPECT_TRUE(e.HasZ());
    EXPECT_EQ(e.MaxDimension(), 15.0);
    e.SetEmpty();
    EXPECT_TRUE(e.IsEmpty());
    WKSEnvelope flat;
    // A NaN in x makes the whole point ignored, so the valid y does not end the empty state.
    flat.Include(std::nan(""), 1);
    EXPECT_TRUE(flat.IsEmpty());
    flat.Include(-1, 1);
    EXPECT_TRUE(flat.Contains(-1, 1));
}

TEST(AfCriticalSection, RecursiveAndExclusive) {
    AfCriticalSection section;
    int counter = 0;
    // The increment is not atomic, so without mutual exclusion the two threads could lose updates
    // and the total could fall short of 20000.
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            AfAutoLock outer(section);
            AfAutoLock inner(section);  // the owner may lock again
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}
}  // namespace
