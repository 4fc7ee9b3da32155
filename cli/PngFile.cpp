#include "cli/PngFile.h"

#include <cpl_error.h>
#include <dlfcn.h>
#include <gdal.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/carto/LayerPicture.h"

namespace ncgp {

namespace {

// GDAL's C functions a picture needs, looked up when the first picture is written: ncgp does not load GDAL
// and the libraries it needs for runs that draw nothing.
struct Gdal {
    decltype(&GDALAllRegister) allRegister = nullptr;
    decltype(&GDALGetDriverByName) driver = nullptr;
    decltype(&GDALCreate) create = nullptr;
    decltype(&GDALDatasetRasterIO) rasterIO = nullptr;
    decltype(&GDALCreateCopy) createCopy = nullptr;
    decltype(&GDALClose) close = nullptr;
    decltype(&CPLErrorReset) errorReset = nullptr;
    decltype(&CPLGetLastErrorType) errorType = nullptr;
    decltype(&CPLGetLastErrorMsg) errorText = nullptr;

    std::string Error(const std::string& fallback) const {
        const char* text = errorText();
        return text && *text ? std::string(text) : fallback;
    }
};

template <class F>
bool Find(void* library, const char* name, F* function) {
    *function = reinterpret_cast<F>(dlsym(library, name));
    return *function != nullptr;
}

bool LoadGdal(Gdal* gdal, std::string* error) {
    void* library = dlopen(NCGP_GDAL_LIBRARY, RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr) {
        *error = std::string("GDAL cannot be loaded: ") + dlerror();
        return false;
    }
    if (!Find(library, "GDALAllRegister", &gdal->allRegister) ||
        !Find(library, "GDALGetDriverByName", &gdal->driver) || !Find(library, "GDALCreate", &gdal->create) ||
        !Find(library, "GDALDatasetRasterIO", &gdal->rasterIO) ||
        !Find(library, "GDALCreateCopy", &gdal->createCopy) || !Find(library, "GDALClose", &gdal->close) ||
        !Find(library, "CPLErrorReset", &gdal->errorReset) ||
        !Find(library, "CPLGetLastErrorType", &gdal->errorType) ||
        !Find(library, "CPLGetLastErrorMsg", &gdal->errorText)) {
        *error = "GDAL lacks a function pictures are written with";
        return false;
    }
    gdal->allRegister();
    return true;
}

}  // namespace

bool WritePng(const LayerPicture& picture, const std::string& path, std::string* error) {
    Gdal gdal;
    if (!LoadGdal(&gdal, error)) return false;
    GDALDriverH memory = gdal.driver("MEM"), png = gdal.driver("PNG");
    if (!memory || !png) {
        *error = "GDAL has no PNG driver";
        return false;
    }
    GDALDatasetH image = gdal.create(memory, "", picture.width, picture.height, 4, GDT_Byte, nullptr);
    if (!image) {
        *error = gdal.Error("the picture cannot be made");
        return false;
    }
    // The pixels are interleaved RGBA; each band reads every fourth byte.
    std::vector<std::uint8_t> copy = picture.rgba;
    if (gdal.rasterIO(image, GF_Write, 0, 0, picture.width, picture.height, copy.data(), picture.width,
                      picture.height, GDT_Byte, 4, nullptr, 4, picture.width * 4, 1) != CE_None) {
        *error = gdal.Error("the picture cannot be made");
        gdal.close(image);
        return false;
    }
    const std::string temporary = path + ".writing.png";
    gdal.errorReset();
    GDALDatasetH written = gdal.createCopy(png, temporary.c_str(), image, FALSE, nullptr, nullptr, nullptr);
    bool whole = written != nullptr;
    if (written) gdal.close(written);
    whole = whole && gdal.errorType() < CE_Failure;
    gdal.close(image);
    std::remove((temporary + ".aux.xml").c_str());
    std::error_code failed;
    if (whole) std::filesystem::rename(temporary, path, failed);
    if (!whole || failed) {
        std::remove(temporary.c_str());
        *error = whole ? "\"" + path + "\" cannot be written: " + failed.message()
                       : gdal.Error("\"" + path + "\" cannot be written");
        return false;
    }
    return true;
}

}  // namespace ncgp
