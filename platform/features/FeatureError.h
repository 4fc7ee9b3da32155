#pragma once
// The one failure of the features area: a GDAL or PROJ call that failed, with GDAL's text and what was being
// done ("creating field Time in /data/out.gpkg: ...").

#include <stdexcept>
#include <string>

namespace features {

class FeatureError : public std::runtime_error {
  public:
    explicit FeatureError(const std::string& text) : std::runtime_error(text) {}
};

// Throws a FeatureError of `what` followed by GDAL's last error, when GDAL recorded one.
[[noreturn]] void ThrowGdalError(const std::string& what);

}  // namespace features
