/*
 * Puts the pixels into a four-band dataset in memory, because GDALCreateCopy works from a dataset,
 * and has the PNG driver copy that into a temporary file. The rename to the target comes last,
 * after both datasets are closed.
 */
#include "platform/features/PngPicture.h"

#include <cpl_error.h>
#include <gdal.h>

#include <cstdio>
#include <filesystem>

#include "platform/features/GdalLibrary.h"

namespace features {

namespace {
// The caller closes the returned dataset; null comes with *error set. The write steps 4 bytes per
// pixel, width * 4 per row and 1 per band: at width 10, the green of column 2 in row 1 is byte 40
// + 8 + 1 = 49.
GDALDatasetH MemoryImage(std::vector<std::uint8_t> rgba, int width, int height, std::string* error) {
    GDALDriverH memory = GDALGetDriverByName("MEM");
    GDALDatasetH image = memory ? GDALCreate(memory, "", width, height, 4, GDT_Byte, nullptr) : nullptr;
    if (!image) {
        *error = LastGdalError("the picture cannot be made");
        return nullptr;
    }
    // The pixels are interleaved RGBA; each band reads every fourth byte.
    if (GDALDatasetRasterIO(image, GF_Write, 0, 0, width, height, rgba.data(), width, height, GDT_Byte, 4,
                            nullptr, 4, width * 4, 1) != CE_None) {
        *error = LastGdalError("the picture cannot be made");
        GDALClose(image);
        return nullptr;
    }
    return image;
}
}  // namespace

bool WritePngPicture(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& path,
                     std::string* error) {
    // The product is formed in size_t, so a large picture does not overflow int. A 3 by 2 picture
    // needs 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        *error = "the picture has no pixels to write";
        return false;
    }
    EnsureGdalDrivers();
    GDALDriverH png = GDALGetDriverByName("PNG");
    if (!png) {
        *error = "GDAL has no PNG driver";
        return false;
    }
    GDALDatasetH image = MemoryImage(rgba, width, height, error);
    if (!image) return false;
    const std::string temporary = path + ".writing.png";
    // Clears older errors, so that the error type read further down speaks of this write alone.
    CPLErrorReset();
    GDALDatasetH written = GDALCreateCopy(png, temporary.c_str(), image, FALSE, nullptr, nullptr, nullptr);
    bool whole = written != nullptr;
    if (written) GDALClose(written);
    // Closing may still write data, and a failure there shows only as GDAL's last error, so this
    // test must follow the close.
    whole = whole && CPLGetLastErrorType() < CE_Failure;
    GDALClose(image);
    // GDAL can put a metadata side file next to the picture; it is removed whether the write
    // succeeded or not.
    std::remove((temporary + ".aux.xml").c_str());
    std::error_code failed;
    if (whole) std::filesystem::rename(temporary, path, failed);
    if (!whole || failed) {
        std::remove(temporary.c_str());
        *error = whole ? "\"" + path + "\" cannot be written: " + failed.message()
                       : LastGdalError("\"" + path + "\" cannot be written");
        return false;
    }
    return true;
}

}  // namespace features
