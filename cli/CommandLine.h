#pragma once
// The command line of ncgp: one command with its arguments and the options that may stand anywhere.
//
//   ncgp list | help TOOL [name=VALUE]... | run TOOL [VALUE | name=VALUE]... | show NAME [--rows N]
//   ncgp register | unregister
//   options: --env NAME=VALUE, --overwrite, --map FILE, --json, --module PATH

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ncgp {

struct CommandLine {
    std::string command;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    bool overwrite = false;
    bool json = false;
    // --help: print the usage text and stop.
    bool help = false;
    std::string mapFile;
    // --png FILE of show: the layer drawn as a PNG picture.
    std::string pngFile;
    // --rows N: the rows `show` prints of a feature layer or table view; -1 when not given.
    long rows = -1;
    // The tool module to load instead of the one beside the executable.
    std::string modulePath;
};

// The parsed command line, or nothing with the reason in `error`.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string* error);

// The usage text.
const char* UsageText();

}  // namespace ncgp
