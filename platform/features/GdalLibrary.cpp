/*
 * Registers GDAL's drivers and reads its last message; threads that arrive during the first
 * registration wait until it is done.
 */
#include "platform/features/GdalLibrary.h"

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>

namespace features {

void EnsureGdalDrivers() {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
}

std::string LastGdalError(const std::string& fallback) {
    const char* text = CPLGetLastErrorMsg();
    if (text == nullptr || *text == '\0') return fallback;
    return text;
}

}  // namespace features
