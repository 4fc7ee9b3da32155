// libFuzzer target of the sampling-geometry reader: every input is either a NetCDF file (read as an entry,
// every variable of every feature through a cursor) or, when it starts with '<', an NcML document (parsed and
// applied to a small sampling-geometry file's metadata). Any outcome but a VornDSG::Exception or a clean read
// is a finding.
//
// Build (clang, from the repository root):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
//     -DNCGP_BUILD_FUZZ=ON
//   ninja -C build-fuzz dsg_reader_fuzz dsg_fixtures
// Run on the test fixtures as seed corpus, NetCDF-4 ones included (the NcML fixture seeds the XML side):
//   mkdir -p /tmp/dsg-corpus && cp build-fuzz/tests/dsg/data/* tests/data/dsg/*.ncml /tmp/dsg-corpus/
//   ASAN_OPTIONS=detect_leaks=0 build-fuzz/bin/dsg_reader_fuzz -max_total_time=600 -timeout=20 \
//     -rss_limit_mb=2048 -detect_leaks=0 /tmp/dsg-corpus
// (NetCDF-C leaks what it allocated for a NetCDF-4 file it failed to open; leak reports stay off for that.)
// Reproduce a finding: build-fuzz/bin/dsg_reader_fuzz crash-<hash>

#include <cstdint>
#include <string>

#include "fuzz/FuzzScratchFile.h"
#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/DsgException.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/dsg/NcMLDocument.h"

namespace {

// Reads every feature with every variable the entry offers.
void ReadEverything(const VornDSG::DsgEntry& entry) {
    std::vector<std::string> instance, observation;
    for (const auto& v : entry.InstanceVariables()) instance.push_back(v->Name());
    for (const auto& v : entry.ObservationVariables()) observation.push_back(v->Name());
    WKSEnvelopeZ box;
    box.XMin = -10, box.XMax = 10, box.YMin = -10, box.YMax = 10;
    for (const WKSEnvelopeZ& envelope : {WKSEnvelopeZ(), box}) {
        auto cursor = entry.OpenCursor(VornDSG::SpatialFilter(nullptr, 1, envelope, instance, observation));
        auto record = cursor->NewRecord();
        const auto time = entry.SpaceTimeReference()->TimeReference();
        for (int n = 0; n < 100000 && cursor->Next(record); ++n) {
            (void)time->ToFileTime(record->InstanceID() * 0.5);
            if (auto* t = dynamic_cast<VornDSG::TrajectoryFeature*>(record.get())) {
                (void)t->wksTrajectory.Extent();
                (void)t->TimeExtent();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        if (size > 0 && data[0] == '<') {
            const auto doc = VornNetCDFDSG::NcMLDocument::Parse(
                std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ncml");
            VornNetCDFDSG::NcSchema schema;
            schema.dims.push_back({"obs", 3, false});
            VornNetCDFDSG::NcVariableInfo x;
            x.name = "x";
            x.dims = {0};
            schema.vars.push_back(x);
            doc->ApplyTo(schema);
            return 0;
        }
        static FuzzScratchFile input("dsg-fuzz", ".nc");
        const auto entry = VornDSG::DsgEntry::Open(input.Write(data, size), nullptr);
        ReadEverything(*entry);
    } catch (const VornDSG::Exception&) {
    }
    return 0;
}
