#pragma once
// Why a URL did not open, in words a user can act on. NetCDF-C reports a refused connection, an unknown host
// and a server that never answered alike as an I/O failure; for those the server is asked once more, by a
// bare connection with a short wait, to tell them apart.

#include <string>

namespace ncio {

// The reason for NetCDF-C status `status` of an open of `url` (the shown form is enough: the host and port
// are what is asked).
std::string UrlFailureReason(int status, const std::string& url);

}  // namespace ncio
