/*
 * Answers questions about one dimension from the shared NcFile, which it keeps open as long as it
 * lives. Name and size come from the shape read at opening; type, texts and searches go through
 * Values(), which may read the file on first use.
 */
#include "platform/netcdf/NetCDFDimension.h"

#include "platform/com/ComPtr.h"
#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/runtime/BString.h"

// The pointer leads into the file's cache, so it is good while the dimension object or another
// owner keeps that NcFile alive.
const DimensionValues* NetCDFDimension::ValuesOf(IUnknown* dimension) {
    auto d = ComPtr<INetCDFDimension>::QueryFrom(dimension);
    auto* own = dynamic_cast<NetCDFDimension*>(d.Get());
    return own ? &own->Values() : nullptr;
}

HRESULT NetCDFDimension::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    return NetCDFBoundary::Run(
        [&] { return BString::FromUtf8(file_->Dimensions()[static_cast<size_t>(dim_)].name).CopyTo(name); });
}

HRESULT NetCDFDimension::GetSize(LONG* size) {
    if (size == nullptr) return E_POINTER;
    *size = static_cast<LONG>(file_->Dimensions()[static_cast<size_t>(dim_)].size);
    return S_OK;
}

HRESULT NetCDFDimension::GetType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    // Values() can throw on a failed read, hence the boundary.
    return NetCDFBoundary::Run([&] {
        *type = Values().TypeCode();
        return S_OK;
    });
}

HRESULT NetCDFDimension::GetValueText(LONG index, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    return NetCDFBoundary::Run([&] {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (index < 0 || static_cast<size_t>(index) >= Values().Size())
            throw NcError::InvalidArgument("index " + std::to_string(index) + " is outside the dimension");
        return BString::FromUtf8(Values().Format(static_cast<size_t>(index))).CopyTo(text);
    });
}

HRESULT NetCDFDimension::FindValue(VARIANT value, LONG* index) {
    if (index == nullptr) return E_POINTER;
    *index = -1;
    return NetCDFBoundary::Run([&] {
        const auto found = Values().Match(value);
        // No match is not an error: the result is S_FALSE and the index stays -1.
        if (!found) return S_FALSE;
        *index = static_cast<LONG>(*found);
        return S_OK;
    });
}
