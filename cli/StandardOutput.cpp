#include "cli/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace ncgp {

StandardOutput::StandardOutput() {
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    closedAtStart_ = true;
    int ends[2];
    if (pipe(ends) != 0) return;
    // Descriptor 1 is the read end when 0 is open, else the write end of a pipe without a reader.
    std::signal(SIGPIPE, SIG_IGN);
    if (ends[0] != STDOUT_FILENO && ends[1] != STDOUT_FILENO) dup2(ends[1], STDOUT_FILENO);
    if (ends[0] != STDOUT_FILENO) close(ends[0]);
    if (ends[1] != STDOUT_FILENO) close(ends[1]);
}

bool StandardOutput::Written(std::string* error) {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = closedAtStart_ ? EBADF : errno;
    if (flushed && !std::ferror(stdout) && std::cout.good()) return true;
    *error = "cannot write to standard output";
    if (reason != 0) *error += std::string(": ") + std::strerror(reason);
    return false;
}

}  // namespace ncgp
