/*
 * Opens a raster, a raster catalog or a table by path and hands it out as an IDataset wrapped in
 * an ExportInputDataset. Both methods pass an opening function to Hand, which checks the
 * arguments, runs the function and turns its exceptions into HRESULTs. Fail records the reason as
 * the thread's error information.
 */
#include "platform/features/ExportInputFactory.h"

#include <new>

#include "platform/com/ComPtr.h"
#include "platform/com/IErrorInfo.h"
#include "platform/features/ExportInputDataset.h"
#include "platform/features/ExportInputError.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/UTF8Util.h"

namespace {
HostClassRegistration registration(CLSID_ExportInputFactory, &CreateHostObject<ExportInputFactory>);

// The reason of a failure becomes the thread's error information, where the tools look for it.
HRESULT Fail(HRESULT result, const std::string& text) {
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.Put()))) {
        const std::u16string description = UTF8Util::ToUtf16(text);
        create->SetSource(u"GDAL");
        create->SetDescription(description.c_str());
        SetErrorInfo(0, ComPtr<IErrorInfo>::QueryFrom(create).Get());
    }
    return result;
}

template <class Open>
HRESULT Hand(const OLECHAR* path, IDataset** dataset, Open&& open) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    // A null path and an empty one end alike, as E_INVALIDARG; the caller's pointer is already
    // null by then.
    const std::string text = path != nullptr ? BString(path).Utf8() : std::string();
    if (text.empty()) return Fail(E_INVALIDARG, "no input given");
    try {
        *dataset = static_cast<IDataset*>(ExportInputDataset::Create(open(text)));
        return S_OK;
    } catch (const features::ExportInputError& e) {
        // Caught before std::exception, as bad_alloc is, since both derive from it and bad_alloc
        // has its own result code.
        return Fail(E_FAIL, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(E_OUTOFMEMORY, "out of memory");
    } catch (const std::exception& e) {
        return Fail(E_FAIL, e.what());
    }
}

}  // namespace

HRESULT ExportInputFactory::OpenRaster(const OLECHAR* path, IDataset** dataset) {
    return Hand(path, dataset, [](const std::string& text) -> ExportInputDataset::Input {
        try {
            // The path is tried as a raster first and as a catalog only when that fails, so both
            // reasons are at hand.
            return features::RasterInput::Open(text);
        } catch (const features::ExportInputError& asRaster) {
            try {
                return features::RasterCatalogInput::Open(text);
            } catch (const features::ExportInputError& asCatalog) {
                // Vector data that is no catalog says why; anything else is no raster at all.
                if (std::string(asCatalog.what()).find("is not a table") != std::string::npos) throw asRaster;
                // Rethrows the catalog's error, the innermost one being handled, not the raster's.
                throw;
            }
        }
    });
}

HRESULT ExportInputFactory::OpenTable(const OLECHAR* path, IDataset** dataset) {
    return Hand(path, dataset, [](const std::string& text) -> ExportInputDataset::Input {
        return features::TableInput::Open(text);
    });
}
