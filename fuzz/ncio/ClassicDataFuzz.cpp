// Differential libFuzzer target of the direct reader of classic files: every input is written to a file and,
// where its header is plain and the direct reader opens it, every numeric variable is read both ways, by
// NetCDF-C's nc_get_vara and by ncio::ClassicDataReader, whole (when small), at its first and last values
// and over a slab the input's last bytes choose. A read the direct reader takes must give NetCDF-C's bytes,
// and NetCDF-C must be able to read it; anything else is a finding (the target aborts, naming it).
//
// Build (clang, from the repository root):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
//     -DNCGP_BUILD_FUZZ=ON
//   ninja -C build-fuzz classic_data_fuzz ncgp_describe_fixtures ncio_fixtures
// Run with the classic test fixtures as seeds (new inputs go to the first folder):
//   mkdir -p /tmp/classic-data-corpus && build-fuzz/bin/classic_data_fuzz -jobs=4 -workers=4 \
//     -max_total_time=600 -rss_limit_mb=2048 -detect_leaks=0 /tmp/classic-data-corpus \
//     build-fuzz/tests/data/describe build-fuzz/tests/ncio/data
// Reproduce a finding: build-fuzz/bin/classic_data_fuzz crash-<hash>

#include <netcdf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzScratchFile.h"
#include "platform/ncio/ClassicDataReader.h"
#include "platform/ncio/ClassicHeaderCheck.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace {

// Values one comparison reads at most, so that a header claiming huge dimensions costs nothing.
constexpr std::uint64_t kMostValues = 1 << 16;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "classic_data_fuzz: %s\n", what.c_str());
    std::abort();
}

struct Slab {
    std::vector<std::size_t> start, count;
    std::uint64_t values = 1;
};

void Compare(int nc, const ncio::ClassicDataReader& reader, int varid, nc_type type, const Slab& slab) {
    if (slab.values > kMostValues) return;
    const std::size_t bytes = static_cast<std::size_t>(slab.values) * ncio::NcTypeSize(type);
    std::vector<unsigned char> direct(bytes + 1), netcdf(bytes + 1);
    if (!reader.Read(varid, type, slab.start.data(), slab.count.data(), direct.data())) return;
    const int status = nc_get_vara(nc, varid, slab.start.data(), slab.count.data(), netcdf.data());
    if (status != NC_NOERR)
        Finding("variable " + std::to_string(varid) +
                " read directly that NetCDF-C refuses: " + nc_strerror(status));
    if (std::memcmp(direct.data(), netcdf.data(), bytes) != 0)
        Finding("variable " + std::to_string(varid) + " read directly differs from NetCDF-C's values");
}

// The slabs of a variable of the given shape: whole, its first value, its last value and one chosen by
// `choice`.
std::vector<Slab> SlabsOf(const std::vector<std::size_t>& shape, std::uint64_t choice) {
    Slab whole, first, last, chosen;
    for (std::size_t length : shape) {
        whole.start.push_back(0);
        whole.count.push_back(length);
        whole.values *= length;
        first.start.push_back(0);
        first.count.push_back(length > 0 ? 1 : 0);
        last.start.push_back(length > 0 ? length - 1 : 0);
        last.count.push_back(length > 0 ? 1 : 0);
        const std::size_t from = length > 0 ? static_cast<std::size_t>(choice % length) : 0;
        choice /= length + 1;
        const std::size_t n = length > from ? 1 + static_cast<std::size_t>(choice % (length - from)) : 0;
        choice /= 7;
        chosen.start.push_back(from);
        chosen.count.push_back(n);
        chosen.values *= n;
    }
    for (Slab* s : {&first, &last}) {
        for (std::size_t n : s->count) s->values *= n;
    }
    return {whole, first, last, chosen};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScratchFile input("classic-data-fuzz", ".nc");
    const std::string path = input.Write(data, size).string();
    std::optional<ncio::ClassicHeader> header;
    if (ncio::ClassicHeaderCheck::Check(path, &header) || !header || header->NotPlain()) return 0;
    const std::unique_ptr<ncio::ClassicDataReader> reader = ncio::ClassicDataReader::Open(path, *header);
    if (!reader) return 0;
    int nc = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &nc) != NC_NOERR) Finding("a plain header that NetCDF-C refuses");
    std::uint64_t choice = 0;
    std::memcpy(&choice, data + size - std::min<size_t>(size, sizeof choice), std::min<size_t>(size, 8));
    int variables = 0;
    nc_inq_nvars(nc, &variables);
    for (int varid = 0; varid < variables; ++varid) {
        nc_type type = NC_NAT;
        int rank = 0;
        int dims[NC_MAX_VAR_DIMS];
        if (nc_inq_var(nc, varid, nullptr, &type, &rank, dims, nullptr) != NC_NOERR) continue;
        if (ncio::NcTypeSize(type) == 0) continue;
        std::vector<std::size_t> shape(static_cast<std::size_t>(rank));
        for (int d = 0; d < rank; ++d) nc_inq_dimlen(nc, dims[d], &shape[static_cast<std::size_t>(d)]);
        for (const Slab& slab : SlabsOf(shape, choice)) Compare(nc, *reader, varid, type, slab);
    }
    nc_close(nc);
    return 0;
}
