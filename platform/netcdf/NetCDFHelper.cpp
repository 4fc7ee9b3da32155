#include "platform/netcdf/NetCDFHelper.h"

#include <string>

#include "platform/netcdf/UnitNameCatalog.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/UTF8Util.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFHelper, &CreateHostObject<NetCDFHelper>);

std::u16string SeparatorOr(BSTR separator, std::u16string_view fallback) {
    if (separator == nullptr) return std::u16string(fallback);
    return std::u16string(separator, SysStringLen(separator));
}
}  // namespace

HRESULT NetCDFHelper::GetKnownUnitNames(BSTR separator, BSTR* names, BSTR* other) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    if (other) *other = nullptr;
    try {
        const UnitNameCatalog* catalog = nullptr;
        if (HRESULT hr = UnitNameCatalog::Get(&catalog); FAILED(hr)) return hr;
        const std::string sep = UTF8Util::ToUtf8(SeparatorOr(separator, u","));
        std::string joined;
        for (const std::string& name : catalog->Names()) {
            if (!joined.empty()) joined += sep;
            joined += name;
        }
        if (HRESULT hr = BString::FromUtf8(joined).CopyTo(names); FAILED(hr)) return hr;
        if (other) return BString::FromUtf8(catalog->DatabasePath()).CopyTo(other);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT NetCDFHelper::IsTimeUnits(BSTR) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::GetDimensionValueList(INetCDFWorkspace*, BSTR, BSTR, BSTR*, BSTR*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::GetDimensionIndexList(LONG, LONG, BSTR, BSTR*, BSTR*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::FindDimensionValue(IUnknown*, BSTR, LONG*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::CheckXYDimension(INetCDFWorkspace*, BSTR, BSTR, VARIANT_BOOL, BSTR*, LONG*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::SkipDimension(INetCDFWorkspace*, BSTR, VARIANT_BOOL*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::CheckRasterSelection(INetCDFWorkspace*, BSTR, BSTR, BSTR, VARIANT_BOOL*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::GetYDimensionFlag(INetCDFWorkspace*, BSTR, VARIANT_BOOL*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::GetCoordinateRange(INetCDFWorkspace*, BSTR, double*, double*) {
    return E_NOTIMPL;
}
HRESULT NetCDFHelper::ListDimensionValues(INetCDFWorkspace*, BSTR, BSTR, VARIANT_BOOL, BSTR, BSTR*, BSTR*) {
    return E_NOTIMPL;
}
