#include "platform/netcdf/NetCDFWorkspaceFactory.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/NetCDFNewFileName.h"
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

// The file is only named here; the export writes it and puts it in place once complete, so that a run that
// stops before or during the export leaves no file. What can be checked before is checked now.
HRESULT NetCDFWorkspaceFactory::CreateNetCDFFile(BSTR folder, BSTR name, LONG, LONG,
                                                 IUnknown** workspaceName) {
    if (workspaceName == nullptr) return E_POINTER;
    *workspaceName = nullptr;
    return NetCDFBoundary::Run([&] {
        std::string directory = folder != nullptr ? BString(folder).Utf8() : std::string();
        const std::string file = name != nullptr ? BString(name).Utf8() : std::string();
        if (file.empty() || file.find('/') != std::string::npos)
            throw NcError(E_INVALIDARG, "\"" + file + "\" is not a file name");
        if (directory.empty()) directory = "./";
        if (directory.back() != '/') directory += '/';
        struct stat info {};
        if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw NcError(E_INVALIDARG, "the folder " + directory + " does not exist");
        if (::access(directory.c_str(), W_OK | X_OK) != 0)
            throw NcError(E_ACCESSDENIED, "the folder " + directory + " cannot be written to");
        *workspaceName = static_cast<IWorkspaceName*>(NetCDFNewFileName::Create(directory + file));
        return S_OK;
    });
}
