#include "platform/ncio/DapClientSettings.h"

#include <netcdf.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/RegularFileText.h"

namespace ncio {
namespace {

std::optional<std::string> Environment(const char* name) {
    const char* value = ::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The rc files NetCDF-C would read by itself, in its order (later ones override earlier ones).
std::vector<std::string> UserRcFiles() {
    if (auto named = Environment("NCRCENV_RC")) return {*named};
    std::vector<std::string> folders;
    if (auto home = Environment("NCRCENV_HOME")) {
        folders.push_back(*home);
    } else if (auto userHome = Environment("HOME")) {
        folders.push_back(*userHome);
    }
    folders.push_back(".");
    std::vector<std::string> files;
    for (const std::string& folder : folders)
        for (const char* name : {".ncrc", ".daprc", ".dodsrc"}) files.push_back(folder + "/" + name);
    return files;
}

std::string RcText() {
    std::ostringstream text;
    text << "HTTP.CONNECTTIMEOUT=" << kDapConnectTimeoutSeconds << "\n";
    text << "HTTP.TIMEOUT=" << kDapTimeoutSeconds << "\n";
    // Only regular files are read: a FIFO in their place would hold up the first open of every run.
    for (const std::string& file : UserRcFiles()) {
        std::string content, problem;
        if (ReadRegularFile(file, kMaxDocumentBytes, &content, &problem) == 0) text << content << "\n";
    }
    return text.str();
}

// Writes the rc text into a private folder and points NCRCENV_RC at it while NetCDF-C initialises; the
// variable is then put back as it was and the copy removed.
void InitialiseWithSettings() {
    std::string folder = "/tmp/ncgp-rc-XXXXXX";
    if (const auto tmp = Environment("TMPDIR"); tmp && !tmp->empty()) folder = *tmp + "/ncgp-rc-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        nc_initialize();
        return;
    }
    const std::string file = folder + "/ncrc";
    {
        std::ofstream out(file);
        out << RcText();
    }
    const auto before = Environment("NCRCENV_RC");
    ::setenv("NCRCENV_RC", file.c_str(), 1);
    nc_initialize();
    if (before)
        ::setenv("NCRCENV_RC", before->c_str(), 1);
    else
        ::unsetenv("NCRCENV_RC");
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

void InitialiseNetCDFClient() {
    // A user who told NetCDF-C to read no rc file at all gets none from us either.
    if (Environment("NCRCENV_IGNORE")) {
        nc_initialize();
        return;
    }
    InitialiseWithSettings();
}

}  // namespace ncio
