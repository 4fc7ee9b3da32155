#pragma once
// Test support: the DAP2 server of dap2_server.py on 127.0.0.1 and a port of the system's choosing, serving
// the NetCDF files of one folder, started by the test and stopped with it; and the requests it answered.

#include <sys/types.h>

#include <string>
#include <vector>

namespace opendap_test {

struct ServedRequest {
    int status = 0;  // 0 for a request the server never answered
    long long bytes = 0;
    std::string path;  // with the query, as the client sent it
};

class DapServer {
  public:
    // Starts the server over `root`; Running() tells whether it came up.
    explicit DapServer(const std::string& root);
    ~DapServer();
    DapServer(const DapServer&) = delete;
    DapServer& operator=(const DapServer&) = delete;

    bool Running() const { return port_ > 0; }
    // "http://127.0.0.1:PORT/" + path.
    std::string Url(const std::string& path) const;
    std::vector<ServedRequest> Requests() const;
    void ForgetRequests() const;

  private:
    std::string folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port on which nothing listens (bound once, then closed).
int ClosedPort();

}  // namespace opendap_test
