/*
 * Turns an RGBA byte picture into a PNG in two steps, since GDAL's PNG driver encodes by copying
 * an existing dataset. The pixels first fill a four-band dataset of the MEM driver, and CreateCopy
 * then encodes that to a temporary path. The copy has to be closed before the rename, because
 * closing finishes the output.
 */
#include "cli/PngFile.h"

#include <gdal_priv.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/carto/LayerPicture.h"

namespace ncgp {

namespace {

struct GdalClose {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, GdalClose>;

std::string GdalError(const std::string& fallback) {
    const char* text = CPLGetLastErrorMsg();
    return text && *text ? std::string(text) : fallback;
}

}  // namespace

bool WritePng(const LayerPicture& picture, const std::string& path, std::string* error) {
    GDALAllRegister();
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    if (!memory || !png) {
        *error = "GDAL has no PNG driver";
        return false;
    }
    Dataset image(memory->Create("", picture.width, picture.height, 4, GDT_Byte, nullptr));
    if (!image) {
        *error = GdalError("the picture cannot be made");
        return false;
    }
    // The pixels are interleaved RGBA; each band reads every fourth byte.
    std::vector<std::uint8_t> copy = picture.rgba;
    // The spacings are 4 bytes per pixel, width * 4 per row and 1 per band: at width 10 the green
    // byte of column 2, row 1 is at 40 + 8 + 1 = 49.
    if (image->RasterIO(GF_Write, 0, 0, picture.width, picture.height, copy.data(), picture.width,
                        picture.height, GDT_Byte, 4, nullptr, 4, static_cast<GSpacing>(picture.width) * 4, 1,
                        nullptr) != CE_None) {
        *error = GdalError("the picture cannot be made");
        return false;
    }
    const std::string temporary = path + ".writing.png";
    CPLErrorReset();
    Dataset written(png->CreateCopy(temporary.c_str(), image.get(), FALSE, nullptr, nullptr, nullptr));
    // Closing can still report a write error, so the error state is cleared just before the close
    // and read just after it.
    CPLErrorReset();
    bool whole = static_cast<bool>(written);
    written.reset();
    whole = whole && CPLGetLastErrorType() < CE_Failure;
    // GDAL may put a side file next to the temporary one, which the rename would leave behind.
    std::remove((temporary + ".aux.xml").c_str());
    std::error_code failed;
    if (whole) std::filesystem::rename(temporary, path, failed);
    if (!whole || failed) {
        std::remove(temporary.c_str());
        *error = whole ? "\"" + path + "\" cannot be written: " + failed.message()
                       : GdalError("\"" + path + "\" cannot be written");
        return false;
    }
    return true;
}

}  // namespace ncgp
