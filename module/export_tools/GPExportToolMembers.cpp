#include "module/export_tools/GPExportToolMembers.h"

#include "platform/com/Bstr.h"
#include "platform/gp/GpIds.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/runtime/ClassTable.h"

namespace {

void ThrowOnFailure(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(E_FAIL);
}

// The known unit names, comma-separated.
std::u16string ReadKnownUnitNames() {
    ComPtr<INetCDFHelper> helper;
    ThrowOnFailure(AfCreateInstance(CLSID_NetCDFHelper, helper.Put()));
    BSTR separator = SysAllocString(u",");
    BSTR names = nullptr;
    BSTR databasePath = nullptr;
    const HRESULT hr = helper->GetKnownUnitNames(separator, &names, &databasePath);
    SysFreeString(separator);
    std::u16string text = names != nullptr ? std::u16string(names, SysStringLen(names)) : std::u16string();
    SysFreeString(names);
    SysFreeString(databasePath);
    ThrowOnFailure(hr);
    if (text.empty()) throw static_cast<long>(E_FAIL);
    return text;
}

}  // namespace

GPExportToolMembers::GPExportToolMembers() {
    ThrowOnFailure(AfCreateInstance(CLSID_GPUtilities, utilities.Put()));
    const std::u16string names = ReadKnownUnitNames();
    ThrowOnFailure(AfCreateInstance(CLSID_CodedValueDomain, KnownUnitsDomain.Put()));
    ThrowOnFailure(KnownUnitsDomain->AddStringCodes(names.c_str(), names.c_str(), nullptr));
}
