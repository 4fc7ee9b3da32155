/*
 * Checks that ClassicDataReader returns the very bytes netCDF-C returns, or declines with false or
 * a null reader. A test describes a small file as a FileSpec, Write creates it through netCDF-C
 * with patterned values, and the reader is then opened on the same path with a header that was
 * read from the file or built by hand. A variable's index in the spec doubles as its id in the
 * file, so the order of vars matters. Where a netCDF handle stays open, an inner block closes it
 * and the reader before the Removed outside deletes the file.
 */
#include "platform/ncio/ClassicDataReader.h"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ncio/ClassicHeaderCheck.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcOpen.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCdf1 = 0;  // the mode of nc_create that makes a CDF-1 file

struct DimensionSpec {
    std::string name;
    std::size_t length;  // 0 for the unlimited dimension
};
struct VariableSpec {
    std::string name;
    nc_type type;
    // Indexes into FileSpec::dims, slowest varying first; empty for a scalar.
    std::vector<int> dims;
};
struct FileSpec {
    std::string name;
    int format;  // kCdf1, NC_64BIT_OFFSET or NC_64BIT_DATA
    std::vector<DimensionSpec> dims;
    std::vector<VariableSpec> vars;
    // The length that Shape puts in place of an unlimited dimension's 0; it has no effect in a
    // file without one.
    std::size_t records = 0;
};

// A void function of its own because ASSERT needs one, which Write, returning a path, is not. A
// failure leaves only this function, so the caller carries on.
void Ok(int status) {
    ASSERT_EQ(status, NC_NOERR) << nc_strerror(status);
}

// The process id keeps test processes running at once apart; within one process the name alone
// must be unique.
fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() / ("ncio_direct_" + std::to_string(::getpid()) + "_" + name + ".nc");
}

// Every value gets bytes of its own, so that a value read from the wrong place shows.
std::vector<unsigned char> Pattern(std::size_t bytes, int seed) {
    // The i / 251 term breaks the repeat after 256 bytes, since 256 * 37 is a multiple of 256.
    // With seed 1, byte 0 is 11 and byte 256 is 11 + 1 = 12; without the term both would be 11.
    std::vector<unsigned char> values(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        values[i] = static_cast<unsigned char>(i * 37 + seed * 11 + i / 251);
    return values;
}

std::vector<std::size_t> Shape(const FileSpec& spec, const VariableSpec& var) {
    std::vector<std::size_t> shape;
    for (int d : var.dims) {
        const std::size_t length = spec.dims[static_cast<std::size_t>(d)].length;
        shape.push_back(length == 0 ? spec.records : length);
    }
    return shape;
}

fs::path Write(const FileSpec& spec) {
    const fs::path path = TempPath(spec.name);
    // NetCDF-C is not thread-safe, so the lock is held from the create to the close.
    ncio::NcLock lock;
    int nc = -1;
    EXPECT_EQ(nc_create(path.c_str(), NC_CLOBBER | spec.format, &nc), NC_NOERR);
    std::vector<int> dimids, varids;
    for (const DimensionSpec& d : spec.dims) {
        int id = -1;
        Ok(nc_def_dim(nc, d.name.c_str(), d.length == 0 ? NC_UNLIMITED : d.length, &id));
        dimids.push_back(id);
    }
    for (const VariableSpec& v : spec.vars) {
        std::vector<int> ids;
        // A spec's dimension index is translated to the id netCDF-C gave that dimension.
        for (int d : v.dims) ids.push_back(dimids[static_cast<std::size_t>(d)]);
        int id = -1;
        Ok(nc_def_var(nc, v.name.c_str(), v.type, static_cast<int>(ids.size()), ids.data(), &id));
        varids.push_back(id);
    }
    // The classic formats accept values only after define mode has ended, so every dimension and
    // variable is defined before the first write.
    Ok(nc_enddef(nc));
    for (std::size_t v = 0; v < spec.vars.size(); ++v) {
        const std::vector<std::size_t> count = Shape(spec, spec.vars[v]);
        std::size_t n = 1;
        for (std::size_t c : count) n *= c;
        const std::vector<std::size_t> start(count.size(), 0);
        // nc_put_vara takes memory in the variable's own type, so the size follows from that type:
        // 2 x 3 shorts need 12 bytes. The index v as seed makes neighbouring variables differ from
        // their first byte on.
        const auto values = Pattern(n * ncio::NcTypeSize(spec.vars[v].type) + 1, static_cast<int>(v));
        // Writing a record variable also grows the unlimited dimension, to spec.records.
        if (n > 0) Ok(nc_put_vara(nc, varids[v], start.data(), count.data(), values.data()));
    }
    Ok(nc_close(nc));
    return path;
}

// Removes the file when the test is done with it, whether its assertions held or not.
struct Removed {
    fs::path path;
    ~Removed() { fs::remove(path); }
};

struct Slab {
    std::vector<std::size_t> start, count;
};

// Per dimension: all of it, its first index, its last, and all but its first and last; every combination.
std::vector<Slab> EdgeSlabs(const std::vector<std::size_t>& shape) {
    // Starts with one slab of no dimensions, which is the single slab of a scalar. Each dimension
    // then multiplies the list by its four choices, so a 3-D shape without empty dimensions gives
    // 64 slabs.
    std::vector<Slab> slabs{{}};
    for (std::size_t length : shape) {
        std::vector<Slab> longer;
        // Length 5 gives 0+5, 0+1, 4+1 and 1+3. At length 2 there is no middle, so the last choice
        // repeats the whole, 0+2.
        const std::pair<std::size_t, std::size_t> choices[] = {
            {0, length},
            {0, 1},
            {length - 1, 1},
            length > 2 ? std::pair<std::size_t, std::size_t>{1, length - 2}
                       : std::pair<std::size_t, std::size_t>{0, length}};
        for (const Slab& s : slabs) {
            for (const auto& [start, count] : choices) {
                // For an empty dimension length - 1 wraps round to a huge start; that choice and
                // 0+1 are dropped here, leaving only those with a count of 0.
                if (length == 0 && count != 0) continue;
                Slab t = s;
                t.start.push_back(start);
                t.count.push_back(count);
                longer.push_back(std::move(t));
            }
        }
        slabs = std::move(longer);
    }
    return slabs;
}

std::vector<unsigned char> ReadWithNetCDF(int ncid, int varid, nc_type type, const Slab& slab) {
    std::size_t n = 1;
    for (std::size_t c : slab.count) n *= c;
    // For a scalar count is empty and n stays 1, so one value is read.
    std::vector<unsigned char> bytes(n * ncio::NcTypeSize(type));
    ncio::NcLock lock;
    EXPECT_EQ(nc_get_vara(ncid, varid, slab.start.data(), slab.count.data(), bytes.data()), NC_NOERR);
    return bytes;
}

// Labels a slab for failure messages as start+count per dimension: starts 1, 0 with counts 3, 2
// give "[1+3][0+2]".
std::string Text(const Slab& slab) {
    std::string text;
    for (std::size_t d = 0; d < slab.start.size(); ++d)
        text += "[" + std::to_string(slab.start[d]) + "+" + std::to_string(slab.count[d]) + "]";
    return text;
}

// Every hyperslab of EdgeSlabs of every variable, read by both, byte for byte.
void ExpectAsNetCDF(const FileSpec& spec) {
    SCOPED_TRACE(spec.name);
    const fs::path path = Write(spec);
    // Declared outside the block below, so the handle and the reader are gone when the file is
    // removed, also when an ASSERT returns early.
    const Removed removed{path};
    {
        const ncio::NcHandle handle =
            ncio::NcOpen(ncio::NcSource(path.string()), ncio::NcMode::Read, ncio::NcKeep::HeaderAttributes);
        ASSERT_NE(handle.Header(), nullptr);
        const auto reader = ncio::ClassicDataReader::Open(path.string(), *handle.Header());
        ASSERT_NE(reader, nullptr);
        for (std::size_t v = 0; v < spec.vars.size(); ++v) {
            const VariableSpec& var = spec.vars[v];
            for (const Slab& slab : EdgeSlabs(Shape(spec, var))) {
                SCOPED_TRACE(var.name + Text(slab));
                const auto expected = ReadWithNetCDF(handle.Id(), static_cast<int>(v), var.type, slab);
                // One byte more than the values need, set to 0xEE as a marker for a write past the
                // end.
                std::vector<unsigned char> got(expected.size() + 1, 0xEE);
                ASSERT_TRUE(reader->Read(static_cast<int>(v), var.type, slab.start.data(), slab.count.data(),
                                         got.data()));
                // Compared as bytes, not as numbers: the pattern can form a NaN, which would not
                // equal itself.
                EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.end() - 1), expected);
                EXPECT_EQ(got.back(), 0xEE);  // nothing written past the values
            }
        }
    }
}

const nc_type kClassicTypes[] = {NC_BYTE, NC_CHAR, NC_SHORT, NC_INT, NC_FLOAT, NC_DOUBLE};
const nc_type kCdf5Types[] = {NC_UBYTE, NC_USHORT, NC_UINT, NC_INT64, NC_UINT64};
const std::pair<int, const char*> kFormats[] = {
    {kCdf1, "cdf1"}, {NC_64BIT_OFFSET, "cdf2"}, {NC_64BIT_DATA, "cdf5"}};

// The unsigned and 64-bit types exist only in CDF-5 among these formats; defining them in the
// other two would fail.
std::vector<nc_type> Types(int format) {
    std::vector<nc_type> types(std::begin(kClassicTypes), std::end(kClassicTypes));
    if (format == NC_64BIT_DATA) types.insert(types.end(), std::begin(kCdf5Types), std::end(kCdf5Types));
    return types;
}

// 1-, 2- and 3-D variables of every type of the format, of odd lengths that leave each one padded.
TEST(ClassicDataReader, FixedSizeVariablesReadAsNetCDFReadsThem) {
    for (const auto& [format, name] : kFormats) {
        // A byte variable over z holds 5 bytes and is padded to 8, one over y and z holds 15 and
        // is padded to 16, so a missed padding shifts the variables behind it.
        FileSpec spec{std::string("fixed_") + name, format, {{"x", 2}, {"y", 3}, {"z", 5}}, {}};
        for (nc_type type : Types(format)) {
            // The type number in the name keeps names unique within the file, as nc_def_var
            // requires.
            const std::string t = std::to_string(type);
            spec.vars.push_back({"a" + t, type, {2}});
            spec.vars.push_back({"b" + t, type, {1, 2}});
            spec.vars.push_back({"c" + t, type, {0, 1, 2}});
            spec.vars.push_back({"s" + t, type, {}});
        }
        ExpectAsNetCDF(spec);
    }
}

// NetCDF-C packs the records of a file's only record variable without padding; a type under 4 bytes shows
// whether the reader does too.
TEST(ClassicDataReader, ALoneRecordVariableReadsAsNetCDFReadsIt) {
    for (const auto& [format, name] : kFormats) {
        for (nc_type type : Types(format)) {
            for (const std::vector<int>& dims : {std::vector<int>{0}, {0, 1}, {0, 1, 2}}) {
                const std::string label = std::string("alone_") + name + "_" + std::to_string(type) + "_" +
                                          std::to_string(dims.size());
                // For a byte variable over time and y a record is 3 bytes, and the next one starts
                // 3 bytes on, not 4. "fixed" does not use time, so "v" remains the only record
                // variable.
                ExpectAsNetCDF({label,
                                format,
                                {{"time", 0}, {"y", 3}, {"z", 1}, {"w", 2}},
                                {{"fixed", NC_SHORT, {3}}, {"v", type, dims}},
                                7});
            }
        }
    }
}

TEST(ClassicDataReader, SeveralRecordVariablesReadAsNetCDFReadsThem) {
    // With several record variables each part is padded to 4 bytes within the record: for a byte
    // type, r takes 1 padded to 4, q takes 3 padded to 4 and p takes 6 padded to 8.
    for (const auto& [format, name] : kFormats) {
        FileSpec spec{std::string("records_") + name, format, {{"time", 0}, {"y", 3}, {"z", 2}}, {}, 6};
        spec.vars.push_back({"fixed", NC_FLOAT, {1}});
        for (nc_type type : Types(format)) {
            const std::string t = std::to_string(type);
            spec.vars.push_back({"r" + t, type, {0}});
            spec.vars.push_back({"q" + t, type, {0, 1}});
            spec.vars.push_back({"p" + t, type, {0, 1, 2}});
        }
        // Defined last, yet stored ahead of the records, because the classic formats put all
        // fixed-size data first; the order of the header is not the order in the file.
        spec.vars.push_back({"after", NC_BYTE, {2}});
        ExpectAsNetCDF(spec);
    }
}

// Records far apart are read one by one, records close together through a window: both at once here, in a
// file whose records hold a long and a short part.
TEST(ClassicDataReader, LongAndShortRecordPartsReadAsNetCDFReadsThem) {
    // A record is 160000 bytes of "long" and 6 of "short" padded to 8, so the short parts lie
    // 160008 bytes apart.
    ExpectAsNetCDF({"long_parts",
                    NC_64BIT_OFFSET,
                    {{"time", 0}, {"wide", 20000}, {"narrow", 3}},
                    {{"long", NC_DOUBLE, {0, 1}}, {"short", NC_SHORT, {0, 2}}},
                    40});
    // Here a record is only 8 bytes, 2 and 1 each padded to 4, and the 300000 records take 2400000
    // bytes.
    ExpectAsNetCDF(
        {"many_records", kCdf1, {{"time", 0}}, {{"a", NC_SHORT, {0}}, {"b", NC_BYTE, {0}}}, 300000});
}

// Members are destroyed in reverse order, so the reader goes before the handle whose header it was
// opened with.
struct Opened {
    ncio::NcHandle handle;
    std::unique_ptr<ncio::ClassicDataReader> reader;
};

// The reader is null both when the handle has no header and when Open refuses it; the tests assert
// on the reader before reading.
Opened OpenBoth(const fs::path& path) {
    Opened opened{
        ncio::NcOpen(ncio::NcSource(path.string()), ncio::NcMode::Read, ncio::NcKeep::HeaderAttributes),
        nullptr};
    if (opened.handle.Header() != nullptr)
        opened.reader = ncio::ClassicDataReader::Open(path.string(), *opened.handle.Header());
    return opened;
}

TEST(ClassicDataReader, AZeroCountReadsNothing) {
    const fs::path path = Write({"zero", NC_64BIT_OFFSET, {{"x", 4}}, {{"v", NC_INT, {0}}}});
    const Removed removed{path};
    {
        const Opened opened = OpenBoth(path);
        ASSERT_NE(opened.reader, nullptr);
        // A start equal to the length, 4, is still valid when the count is 0, and the read
        // succeeds without touching the buffer. A start of 5 is refused even then, as the next
        // test shows.
        const std::size_t start = 4, count = 0;
        unsigned char untouched = 0xEE;
        EXPECT_TRUE(opened.reader->Read(0, NC_INT, &start, &count, &untouched));
        EXPECT_EQ(untouched, 0xEE);
    }
}

// What the reader declines, NetCDF-C reads: each case is refused, the hyperslab left for NetCDF-C.
TEST(ClassicDataReader, DeclinesWhatItCannotReadAsNetCDFWould) {
    const fs::path path = Write({"declines", NC_64BIT_OFFSET, {{"x", 4}}, {{"v", NC_INT, {0}}}});
    const Removed removed{path};
    {
        const Opened opened = OpenBoth(path);
        ASSERT_NE(opened.reader, nullptr);
        int values[4] = {};
        // The file has one variable, id 0, an int over 4 values. The last two cases sit just past
        // the limit: start 5 is beyond 4 although its count is 0, and 2 + 3 = 5 exceeds 4.
        const struct {
            const char* what;
            int varid;
            nc_type type;
            std::size_t start, count;
        } cases[] = {
            {"an unknown variable", 1, NC_INT, 0, 1},  {"a negative id", -1, NC_INT, 0, 1},
            {"another type", 0, NC_FLOAT, 0, 1},       {"a start past the end", 0, NC_INT, 5, 0},
            {"a count past the end", 0, NC_INT, 2, 3},
        };
        for (const auto& c : cases)
            EXPECT_FALSE(opened.reader->Read(c.varid, c.type, &c.start, &c.count, values)) << c.what;
    }
}

// A file cut short after the open: the values past its new end are NetCDF-C's to fill; those before it are
// still read.
TEST(ClassicDataReader, AFileCutShortGoesToNetCDF) {
    const fs::path path =
        Write({"cut", NC_64BIT_OFFSET, {{"x", 1000}}, {{"first", NC_INT, {0}}, {"last", NC_DOUBLE, {0}}}});
    const Removed removed{path};
    {
        const Opened opened = OpenBoth(path);
        ASSERT_NE(opened.reader, nullptr);
        // The cut comes after the open and falls in "last", which ends the file: 7900 of its 8000
        // bytes remain, so values 0 to 986 are whole, 987 is halved and the rest are gone. "first"
        // is intact.
        fs::resize_file(path, fs::file_size(path) - 100);
        std::vector<double> values(1000);
        const std::size_t start = 0, count = 1000, tail = 990, one = 1;
        // The buffer is sized for 1000 doubles, so it also holds the 1000 ints read here.
        EXPECT_TRUE(opened.reader->Read(0, NC_INT, &start, &count, values.data()));
        EXPECT_TRUE(opened.reader->Read(1, NC_DOUBLE, &start, &one, values.data()));
        EXPECT_FALSE(opened.reader->Read(1, NC_DOUBLE, &start, &count, values.data()));
        // Value 990 would begin at byte 7920 of the variable, behind the 7900 that are left.
        EXPECT_FALSE(opened.reader->Read(1, NC_DOUBLE, &tail, &one, values.data()));
    }
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file that is not, or no longer, the one the header check read: longer, or another file in its place.
TEST(ClassicDataReader, AFileChangedSinceItsHeaderWasReadGoesToNetCDF) {
    const fs::path path = Write({"changed", kCdf1, {{"x", 4}}, {{"v", NC_INT, {0}}}});
    const Removed removed{path};
    std::optional<ncio::ClassicHeader> header;
    ASSERT_EQ(ncio::ClassicHeaderCheck::Check(path, &header), std::nullopt);
    ASSERT_TRUE(header);
    // The unchanged file opens, so the refusals below come from the changes and not from the
    // header.
    EXPECT_NE(ncio::ClassicDataReader::Open(path.string(), *header), nullptr);

    const std::string bytes = Bytes(path);
    const fs::path copy = TempPath("changed_copy");
    // The temporary stream is flushed and closed at the end of this statement, so the copy is
    // complete before the rename.
    std::ofstream(copy, std::ios::binary) << bytes;
    // The copy has the same bytes and length under the same path, so only the identity of the file
    // can tell the two apart. The rename also leaves no second file to remove.
    fs::rename(copy, path);
    EXPECT_EQ(ncio::ClassicDataReader::Open(path.string(), *header), nullptr) << "another file";

    // Reads the header again from the new file, so that the four bytes appended next are the only
    // difference.
    ASSERT_EQ(ncio::ClassicHeaderCheck::Check(path, &header), std::nullopt);
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    EXPECT_EQ(ncio::ClassicDataReader::Open(path.string(), *header), nullptr) << "a longer file";
}

// Two variables of one name: NetCDF-C's lookups find only the first, so the header is not plain.
TEST(ClassicDataReader, AHeaderThatIsNotPlainGoesToNetCDF) {
    const fs::path path = Write({"not_plain", kCdf1, {{"x", 4}}, {{"va", NC_INT, {0}}, {"vb", NC_INT, {0}}}});
    const Removed removed{path};
    std::string bytes = Bytes(path);
    // nc_def_var refuses a name already in use, so the duplicate is patched into the bytes. Both
    // names have two letters, so no offset in the header moves.
    bytes.replace(bytes.find("vb"), 2, "va");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::optional<ncio::ClassicHeader> header;
    // The check itself reports no problem; the duplicate shows only in NotPlain, and that is what
    // makes Open return null.
    ASSERT_EQ(ncio::ClassicHeaderCheck::Check(path, &header), std::nullopt);
    ASSERT_TRUE(header && header->NotPlain());
    EXPECT_EQ(ncio::ClassicDataReader::Open(path.string(), *header), nullptr);
}

// Eight threads reading different hyperslabs of one reader at once get the bytes NetCDF-C reads.
TEST(ClassicDataReader, ThreadsReadingAtOnceGetNetCDFsBytes) {
    const FileSpec spec{"threads",
                        NC_64BIT_DATA,
                        {{"time", 0}, {"y", 3}, {"obs", 50000}},
                        {{"t", NC_SHORT, {0, 1}}, {"d", NC_DOUBLE, {0}}, {"o", NC_FLOAT, {2}}},
                        400};
    const fs::path path = Write(spec);
    const Removed removed{path};
    {
        const Opened opened = OpenBoth(path);
        ASSERT_NE(opened.reader, nullptr);
        struct Task {
            int varid;
            nc_type type;
            Slab slab;
            std::vector<unsigned char> expected, got;
        };
        std::vector<Task> tasks;
        // The slabs stay inside the dimensions: k = 7 reads records 210 to 309 of 400, k = 5 reads
        // 25000 to 44999 of 50000. Some overlap, as k = 2 reads 10000 to 29999 of the same
        // variable.
        for (int k = 0; k < 8; ++k) {
            const std::size_t s = static_cast<std::size_t>(k);
            Task task = k % 3 == 0   ? Task{0, NC_SHORT, {{s * 40, s % 3}, {40, 3 - s % 3}}, {}, {}}
                        : k % 3 == 1 ? Task{1, NC_DOUBLE, {{s * 30}, {100}}, {}, {}}
                                     : Task{2, NC_FLOAT, {{s * 5000}, {20000}}, {}, {}};
            // The expected bytes are read before any thread starts, so the threads themselves call
            // only the reader.
            task.expected = ReadWithNetCDF(opened.handle.Id(), task.varid, task.type, task.slab);
            task.got.resize(task.expected.size());
            tasks.push_back(std::move(task));
        }
        std::vector<std::thread> threads;
        // One int per thread, written by that thread alone, so counting needs no lock; the totals
        // are checked after the joins.
        std::vector<int> failures(tasks.size(), 0);
        for (std::size_t k = 0; k < tasks.size(); ++k) {
            // k is captured by value because the loop changes it while threads run. The rest is
            // captured by reference, which holds because tasks no longer grows and all threads are
            // joined before the block ends.
            threads.emplace_back([&, k] {
                Task& task = tasks[k];
                for (int round = 0; round < 50; ++round) {
                    // A refused read counts as a failure just as wrong bytes do. got keeps the
                    // previous round's values, so the return value has to be tested as well.
                    if (!opened.reader->Read(task.varid, task.type, task.slab.start.data(),
                                             task.slab.count.data(), task.got.data()) ||
                        task.got != task.expected)
                        ++failures[k];
                }
            });
        }
        for (std::thread& t : threads) t.join();
        for (std::size_t k = 0; k < tasks.size(); ++k) EXPECT_EQ(failures[k], 0) << "thread " << k;
    }
}

}  // namespace

// A damaged header whose dimension puts a variable's values past 2^64 bytes: a start there is declined, not
// wrapped round to the start of the file.
TEST(ClassicDataReader, ARangePastTwoToTheSixtyFourIsDeclined) {
    const fs::path path = Write({"huge", NC_64BIT_DATA, {{"x", 4}}, {{"v", NC_DOUBLE, {0}}}});
    const Removed removed{path};
    std::optional<ncio::ClassicHeader> read;
    ASSERT_EQ(ncio::ClassicHeaderCheck::Check(path, &read), std::nullopt);
    ASSERT_TRUE(read);
    // Built by hand around the real file: only the dimension's length is false. The begin, sizes
    // and identity are copied from the header just read, since Open refuses a file that does not
    // match them.
    ncio::ClassicHeader header(5);
    header.AddDimension("x", std::uint64_t{1} << 62);
    ncio::ClassicHeader::Variable& v = header.AddVariable("v");
    v.dimensionIds = {0};
    v.type = NC_DOUBLE;
    v.begin = read->Variables().front().begin;
    header.SetBytes(read->Bytes());
    header.SetFileBytes(read->FileBytes());
    header.SetFileIdentity(read->FileDevice(), read->FileInode());
    const auto reader = ncio::ClassicDataReader::Open(path.string(), header);
    // Open may already refuse such a header; then there is no reader to test, and the test is
    // skipped with the reason instead of failing.
    if (!reader) GTEST_SKIP() << "the header is not plain: " << header.NotPlain().value_or("");
    double value = 0;
    // Index 2^61 lies within the claimed length of 2^62, so a check of the index alone would pass
    // it. Its byte offset is 2^61 * 8 = 2^64, which wraps to 0 in 64 bits and would point at the
    // variable's first value.
    const std::size_t wrapped = std::size_t{1} << 61, one = 1;
    EXPECT_FALSE(reader->Read(0, NC_DOUBLE, &wrapped, &one, &value));
}
