/*
 * Runs ncgp through the shell with a registry file of its own, reading stdout from a pipe and
 * stderr from a temporary file that is deleted afterwards.
 */
#include "tests/layer_tools/NcgpProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace layer_tools_test {

namespace {

std::string TempPath(const char* what) {
    // The process id separates parallel test processes, the counter separates calls within one.
    static int counter = 0;
    return "/tmp/layer-tools-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

}  // namespace

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so it closes them, adds an escaped
    // quote and reopens them: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

NcgpOutcome RunNcgp(const std::string& arguments) {
    NcgpOutcome outcome;
#ifdef NCGP_EXECUTABLE
    const std::string registry = TempPath("registry") + ".json";
    const std::string errors = TempPath("stderr");
    const std::string command = "NCGP_REGISTRY=" + Quoted(registry) + " " + Quoted(NCGP_EXECUTABLE) + " " +
                                arguments + " 2>" + Quoted(errors);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) outcome.out += buffer.data();
    const int status = ::pclose(pipe);
    // A shell that did not exit normally gives -1, which no exit status equals.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = FileBytes(errors);
    std::remove(errors.c_str());
    std::remove(registry.c_str());
#else
    (void)arguments;
#endif
    return outcome;
}

}  // namespace layer_tools_test
