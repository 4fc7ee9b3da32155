#pragma once
// Test support: ncgp run in a child process with a registry file of its own, its exit status and what it
// printed on stdout and stderr.

#include <string>

namespace layer_tools_test {

struct NcgpOutcome {
    int status = -1;
    std::string out;
    std::string err;
    // Both streams, stdout first.
    std::string All() const { return out + err; }
};

// Runs ncgp with the arguments (a shell text: quote paths with Quoted).
NcgpOutcome RunNcgp(const std::string& arguments);
std::string Quoted(const std::string& text);
// The file's bytes; empty when it cannot be read.
std::string FileBytes(const std::string& path);

}  // namespace layer_tools_test
