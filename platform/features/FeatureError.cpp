/*
 * Joins the caller's text with GDAL's last message, when there is one, and throws.
 */
#include "platform/features/FeatureError.h"

#include "platform/features/GdalLibrary.h"

namespace features {

void ThrowGdalError(const std::string& what) {
    const std::string cause = LastGdalError("");
    throw FeatureError(cause.empty() ? what : what + ": " + cause);
}

}  // namespace features
