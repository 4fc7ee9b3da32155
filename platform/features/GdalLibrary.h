#pragma once
#include <string>

namespace features {

// GDAL's drivers are registered once per process, on first use, whichever area asks first.
void EnsureGdalDrivers();

// The text of GDAL's last error on this thread, or `fallback` when GDAL recorded none.
std::string LastGdalError(const std::string& fallback);

}  // namespace features
