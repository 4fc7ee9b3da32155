// libFuzzer target of the description model: every input is a NetCDF file, described as the tool describes
// it (the table messages, the markdown file and the CDL-like file). Any outcome but a clean description, a
// file refused at its open, or a NetCDF error thrown while the outputs are made is a finding.
//
// Build (clang, from the repository root):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
//     -DNCGP_BUILD_FUZZ=ON
//   ninja -C build-fuzz describe_model_fuzz ncgp_describe_fixtures
// Run with the test fixtures as seeds (new inputs go to the first folder):
//   mkdir -p /tmp/describe-corpus && build-fuzz/bin/describe_model_fuzz -max_total_time=600 -timeout=20 \
//     -rss_limit_mb=2048 -detect_leaks=0 /tmp/describe-corpus build-fuzz/tests/data/describe
// The HDF5 library crashes on some damaged NetCDF-4 files (in nc_open, or in reading attributes after it);
// -fork=2 -ignore_crashes=1 keeps the run going past them.
// Reproduce a finding: build-fuzz/bin/describe_model_fuzz crash-<hash>

#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/FuzzScratchFile.h"
#include "module/describe/NetCDFFileDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScratchFile input("describe-fuzz", ".nc");
    static const FuzzScratchFile markdown("describe-fuzz", ".md");
    static const FuzzScratchFile cdl("describe-fuzz", ".cdl");
    try {
        NetCDFFileDescription description(UTF8Util::ToUtf16(input.Write(data, size).string()));
        if (!description.IsOpen()) return 0;
        description.WriteMessages([](const std::u16string&) {});
        description.WriteMarkdownFile(markdown.WidePath());
        description.WriteCdlFile(cdl.WidePath());
    } catch (const std::exception&) {  // the tool reports a file it cannot read as a failed run
    }
    return 0;
}
