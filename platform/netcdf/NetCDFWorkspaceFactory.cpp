#include "platform/netcdf/NetCDFWorkspaceFactory.h"

#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/NetCDFWorkspace.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFWorkspaceFactory, &CreateHostObject<NetCDFWorkspaceFactory>);
}

HRESULT NetCDFWorkspaceFactory::Open(BSTR pathOrUrl, LONG, IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    const std::string path = BString(pathOrUrl).Utf8();
    if (path.empty()) {
        NetCDFBoundary::SetLastError("no path or URL to open");
        return S_OK;
    }
    try {
        auto file = NcFile::Open(path);
        *workspace = static_cast<INetCDFWorkspace*>(NetCDFWorkspace::Create(std::move(file)));
        return S_OK;
    } catch (const NcError& e) {
        // Not a NetCDF source: no workspace, and the reason for whoever reports it.
        NetCDFBoundary::SetLastError(e.what());
        return e.Result() == E_OUTOFMEMORY ? E_OUTOFMEMORY : S_OK;
    } catch (...) {
        return NetCDFBoundary::FromCurrentException();
    }
}

// Creating files belongs to the exporter's workspace set-up, which this library does not offer yet.
HRESULT NetCDFWorkspaceFactory::CreateNetCDFFile(BSTR, BSTR, LONG, LONG, IUnknown** workspaceName) {
    if (workspaceName == nullptr) return E_POINTER;
    *workspaceName = nullptr;
    return E_NOTIMPL;
}
