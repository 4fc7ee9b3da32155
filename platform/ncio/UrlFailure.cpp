/*
 * Turns the status of a failed URL open into a sentence, with the library's own text in brackets
 * behind it. Only NC_EIO and NC_ECURL touch the network: the host and port are cut out of the URL,
 * looked up and tried with one connection, whose errno picks the wording. Since the attempt comes
 * after the failure, it tells the state of the server at that later moment.
 */
#include "platform/ncio/UrlFailure.h"

#include <fcntl.h>
#include <netcdf.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ncio/DapClientSettings.h"

namespace ncio {
namespace {

// Bounds the wait for the connection in TryConnect, not the name lookup before it.
constexpr int kProbeMilliseconds = 3000;

struct HostPort {
    std::string host, port;
};

HostPort HostPortOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return {};
    const std::string scheme = url.substr(0, start);
    const size_t from = start + 3;
    std::string authority = url.substr(from, url.find_first_of("/?#", from) - from);
    // The last '@' ends the user part. Without one, rfind gives npos, and npos + 1 wraps to 0,
    // which keeps the whole authority.
    authority = authority.substr(authority.rfind('@') + 1);
    HostPort hp;
    const size_t colon = authority.rfind(':');
    const bool bracketed = !authority.empty() && authority[0] == '[';
    // A colon inside the brackets belongs to an IPv6 address: in "[::1]" the last ':' comes before
    // the ']', so the port is the scheme's default.
    if (colon != std::string::npos && (!bracketed || authority.rfind(']') < colon)) {
        hp.host = authority.substr(0, colon);
        hp.port = authority.substr(colon + 1);
    } else {
        hp.host = authority;
        hp.port = scheme == "https" ? "443" : "80";
    }
    if (bracketed && hp.host.size() > 2) hp.host = hp.host.substr(1, hp.host.size() - 2);
    return hp;
}

// 0 connected, else the errno of the failure (ETIMEDOUT when nothing came back in time).
int TryConnect(const addrinfo* address) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) return errno;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int error = 0;
    if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
        error = errno;
        // The usual result of connect on a non-blocking socket: the attempt goes on and poll waits
        // for its end. A writable socket only says that the attempt is over, so SO_ERROR is read
        // for its outcome, and it replaces EINPROGRESS with 0 or the real error.
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, kProbeMilliseconds) == 1) {
                socklen_t length = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            } else {
                error = ETIMEDOUT;
            }
        }
    }
    ::close(fd);
    return error;
}

std::string ConnectionReason(const std::string& url) {
    const HostPort hp = HostPortOf(url);
    if (hp.host.empty()) return "the URL names no host";
    addrinfo hints{};
    // Without a socket type, getaddrinfo may list an address once for each type, datagram
    // included.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hp.host.c_str(), hp.port.c_str(), &hints, &found) != 0 || found == nullptr)
        return "the host " + hp.host + " is not known";
    // Only the first address found is tried, which keeps the wait to one kProbeMilliseconds.
    const int error = TryConnect(found);
    ::freeaddrinfo(found);
    const std::string where = hp.host + ":" + hp.port;
    if (error == 0)
        return "the server at " + where + " took the connection but did not answer in time (at most " +
               std::to_string(kDapTimeoutSeconds) + " s unless HTTP.TIMEOUT says otherwise)";
    if (error == ECONNREFUSED) return "nothing listens at " + where + " (connection refused)";
    if (error == ETIMEDOUT) return "no connection to " + where + " within the time allowed";
    return "no connection to " + where + " (" + std::strerror(error) + ")";
}

}  // namespace

std::string UrlFailureReason(int status, const std::string& url) {
    const std::string library = nc_strerror(status);
    switch (status) {
        case NC_EIO:
        case NC_ECURL:
            return ConnectionReason(url) + " [" + library + "]";
        case NC_ENOTFOUND:
            return "the server has no such data set [" + library + "]";
        case NC_EDAPSVC:
            return "the server answered with an error [" + library + "]";
        case NC_EDDS:
        case NC_EDAS:
        case NC_EDAPCONSTRAINT:
            return "the answer is not an OPeNDAP response or does not fit the request [" + library + "]";
        case NC_EACCESS:
            return "the server refused the request (a variable or range it does not have?) [" + library + "]";
        default:
            return library;
    }
}

}  // namespace ncio
