#pragma once
// Test seam: a recording NetCDF workspace factory and exporter put in place of the host's, so that a tool's
// calls (the file it names, the compression level, the export with its name lists) can be read back instead
// of a file. Restore puts the host's classes back.

#include <string>
#include <vector>

namespace export_test {

struct RecordedCalls {
    std::vector<std::string> calls;  // "CreateNetCDFFile", "SetCompressionLevel", "ExportRaster", ...
    std::string folder, name;        // as CreateNetCDFFile received them
    long compressionLevel = -1;
    // The texts an export received: for ExportRaster variable, units, x, y, band; for the others each list
    // in the order of the call, as "a|b|c".
    std::vector<std::string> arguments;
    bool inputGiven = false;
};

class RecordingExporter {
  public:
    RecordingExporter();
    ~RecordingExporter();
    RecordingExporter(const RecordingExporter&) = delete;
    RecordingExporter& operator=(const RecordingExporter&) = delete;

    static RecordedCalls& Calls();
};

}  // namespace export_test
