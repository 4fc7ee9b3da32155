// Differential libFuzzer target of the header-only description: every input is written to a file and taken
// both ways, by NetCDF-C (ncio's open as the tool makes it when NetCDF-C reads the file) and by the header
// alone (ncio::ClassicHeader). A file whose header is plain must open in NetCDF-C, and the two description
// models must be equal; anything else is a finding (the target aborts, naming it).
//
// Build (clang, from the repository root):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
//     -DNCGP_BUILD_FUZZ=ON
//   ninja -C build-fuzz classic_header_fuzz ncgp_describe_fixtures ncio_fixtures
// Run with the classic test fixtures as seeds (new inputs go to the first folder):
//   mkdir -p /tmp/classic-corpus && build-fuzz/bin/classic_header_fuzz -jobs=4 -workers=4 \
//     -max_total_time=600 -rss_limit_mb=2048 -detect_leaks=0 /tmp/classic-corpus \
//     build-fuzz/tests/data/describe build-fuzz/tests/ncio/data
// Reproduce a finding: build-fuzz/bin/classic_header_fuzz crash-<hash>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "fuzz/FuzzScratchFile.h"
#include "module/describe/DescriptionModelReader.h"
#include "module/describe/HeaderDescriptionModel.h"
#include "platform/ncio/ClassicHeaderCheck.h"
#include "platform/ncio/NcOpen.h"

namespace {

void Append(std::ostringstream& out, const ModelAttributeList& list) {
    for (const ModelAttribute a : list)
        out << a.name << "=" << (a.valueText ? *a.valueText : "<none>") << ";";
}

std::string Text(const DescriptionModel& model) {
    std::ostringstream out;
    out << "cube " << model.cube << " groups " << model.groups.size() << " listing " << model.listing.size();
    for (const ModelGroup& group : model.groups) {
        out << "\ngroup " << group.name << " " << group.fullName << " " << group.children.size();
        for (const ModelDimension& d : group.dimensions)
            out << "\n dim " << d.name << " " << d.size << " " << d.unlimited;
        for (const ModelVariable& v : group.variables) {
            out << "\n var " << v.name << " " << v.typeName << " (";
            for (const std::string& d : v.dimensionNames) out << d << ",";
            out << ") ";
            Append(out, v.attributes);
        }
        out << "\n atts ";
        Append(out, group.attributes);
    }
    return out.str();
}

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "classic_header_fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScratchFile input("classic-header-fuzz", ".nc");
    const std::string path = input.Write(data, size).string();
    std::optional<ncio::ClassicHeader> header;
    const bool plain = !ncio::ClassicHeaderCheck::Check(path, &header) && header && !header->NotPlain();
    ncio::NcHandle netcdf;
    try {
        netcdf = ncio::NcOpen(ncio::NcSource(path), ncio::NcMode::Read, ncio::NcKeep::HeaderAttributes);
    } catch (const ncio::NcOpenError& e) {
        if (plain) Finding("a plain header that NetCDF-C refuses: " + e.Reason());
        return 0;
    }
    if (!plain) return 0;
    std::string fromNetCDF;
    try {
        fromNetCDF = Text(ReadDescriptionModel(netcdf));
    } catch (const std::exception& e) {
        Finding(std::string("a plain header whose NetCDF-C reading fails: ") + e.what());
    }
    const std::string fromHeader = Text(ReadHeaderDescriptionModel(*header));
    if (fromHeader != fromNetCDF)
        Finding("models differ:\n--- header\n" + fromHeader + "\n--- NetCDF-C\n" + fromNetCDF);
    return 0;
}
