#include "module/describe/NetCDFFileOpening.h"

#include <filesystem>
#include <system_error>

#include "platform/dsg/ClassicHeaderCheck.h"
#include "platform/runtime/NetCDFOpenMemo.h"

namespace {
std::string FirstLine(const char* text) {
    std::string line = text ? text : "";
    line = line.substr(0, line.find('\n'));
    return line.empty() ? "unknown failure" : line;
}
}  // namespace

std::shared_ptr<netCDF::NcFile> OpenNetCDFFile(const std::string& path, std::string& error) {
    error.clear();
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) {
        if (auto problem = VornNetCDFDSG::ClassicHeaderCheck::Check(path)) {
            error = *problem;
            return nullptr;
        }
    }
    if (auto earlier = NetCDFOpenMemo::EarlierFailure(path)) {
        error = *earlier;
        return nullptr;
    }
    try {
        auto file = std::make_shared<netCDF::NcFile>(path, netCDF::NcFile::read);
        if (!file->isNull()) return file;
        error = "the file did not open";
    } catch (const std::exception& e) {
        error = FirstLine(e.what());
    }
    NetCDFOpenMemo::RecordFailure(path, error);
    return nullptr;
}
