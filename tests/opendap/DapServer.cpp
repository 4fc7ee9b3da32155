/*
 * Runs a Python DAP server as a child process for the tests and reads back what it was asked for.
 * The constructor and the server share a temporary folder: the server writes its port there, which
 * the constructor waits for, and its request log, which can be read or emptied at any time. The
 * destructor stops the server before it removes the folder.
 */
#include "tests/opendap/DapServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace opendap_test {

namespace {
// Long enough for a test binary; the server stops by itself after it, or when the test process goes.
constexpr const char* kLifetimeSeconds = "900";
}  // namespace

DapServer::DapServer(const std::string& root) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // literal.
    char folder[] = "/tmp/dap-server-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    // The paths are built before the fork, which leaves the child nothing to do but exec.
    const std::string portFile = folder_ + "/port", log = folder_ + "/requests";
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execl(NCGP_PYTHON, NCGP_PYTHON, NCGP_DAP_SERVER, "--root", root.c_str(), "--port-file",
                portFile.c_str(), "--log", log.c_str(), "--lifetime", kLifetimeSeconds,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) return;
    // Up to 200 tries of 50 ms wait about ten seconds for the server to start. If no port appears,
    // port_ stays 0.
    for (int i = 0; i < 200 && port_ == 0; ++i) {
        std::ifstream in(portFile);
        // The file may not exist yet or may still be empty, and both count as no port so far.
        if (!(in >> port_)) port_ = 0;
        if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

DapServer::~DapServer() {
    // The check matters because kill with -1 or 0 would signal whole groups of processes.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

// The slash is added here, so the path is given without one.
std::string DapServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

// The log is read afresh on each call, and a missing log gives an empty list.
std::vector<ServedRequest> DapServer::Requests() const {
    std::vector<ServedRequest> requests;
    std::ifstream in(folder_ + "/requests");
    ServedRequest r;
    while (in >> r.status >> r.bytes >> r.path) requests.push_back(r);
    return requests;
}

void DapServer::ForgetRequests() const {
    std::ofstream(folder_ + "/requests", std::ios::trunc);
}

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to pick a free one, which getsockname then reports. The
    // socket never listens, so a connection to the port is refused after it closes. A failure
    // gives 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace opendap_test
