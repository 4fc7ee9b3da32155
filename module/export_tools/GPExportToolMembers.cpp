/*
 * Creates the utilities in the constructor and the unit-name domain on demand. ReadKnownUnitNames
 * gets the names as one comma-joined string, and KnownUnitsDomain turns that string into codes.
 * knownUnits_ is assigned only after every step has succeeded, so a failure part-way leaves
 * nothing cached.
 */
#include "module/export_tools/GPExportToolMembers.h"

#include <string>

#include "platform/com/Bstr.h"
#include "platform/gp/GpIds.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/runtime/ClassTable.h"

namespace {

// The known unit names, comma-separated; empty when the database gives none.
HRESULT ReadKnownUnitNames(std::u16string* text) {
    ComPtr<INetCDFHelper> helper;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    BSTR separator = SysAllocString(u",");
    BSTR names = nullptr;
    BSTR databasePath = nullptr;
    hr = helper->GetKnownUnitNames(separator, &names, &databasePath);
    SysFreeString(separator);
    // The text is copied before the BSTR is freed. A null names leaves text empty, which the
    // return below turns into E_FAIL even when the call itself succeeded.
    if (names != nullptr) text->assign(names, SysStringLen(names));
    SysFreeString(names);
    SysFreeString(databasePath);
    return FAILED(hr) ? hr : (text->empty() ? E_FAIL : S_OK);
}

}  // namespace

GPExportToolMembers::GPExportToolMembers() {
    if (FAILED(AfCreateInstance(CLSID_GPUtilities, utilities_.Put()))) throw static_cast<long>(E_FAIL);
}

HRESULT GPExportToolMembers::KnownUnitsDomain(ICodedValueDomain** domain) {
    if (domain == nullptr) return E_POINTER;
    *domain = nullptr;
    if (!knownUnits_) {
        try {
            std::u16string names;
            HRESULT hr = ReadKnownUnitNames(&names);
            ComPtr<ICodedValueDomain> made;
            if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_CodedValueDomain, made.Put());
            if (SUCCEEDED(hr)) hr = made->AddStringCodes(names.c_str(), names.c_str(), nullptr);
            if (FAILED(hr)) return hr;
            knownUnits_ = made;
        } catch (...) {
            // Stops C++ exceptions, such as a failed string allocation, from leaving through an
            // HRESULT method.
            return E_OUTOFMEMORY;
        }
    }
    return knownUnits_.CopyTo(domain);
}
