#pragma once
// Opening NetCDF files and OPeNDAP data sets as workspaces, and the workspace object the export tools set up.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/netcdf/NetCDFIds.h"

struct INetCDFWorkspaceFactory : IUnknown {
    static constexpr const IID& iid = IID_INetCDFWorkspaceFactory;
    using base_interface = IUnknown;
    // Opens a file (UTF-8 path) or an OPeNDAP URL read-only. S_OK with a workspace object (answering
    // INetCDFWorkspace, INetCDFExporter, IWorkspaceName, IDatasetCreator, IDataset); S_OK with null when the
    // source does not open as NetCDF (the reason is kept as the thread's error information); E_POINTER for a
    // null out pointer. `flags` is reserved (0).
    virtual HRESULT Open(BSTR pathOrUrl, LONG flags, IUnknown** workspace) = 0;
    // Creates a new NetCDF file folder + name and hands out its workspace name object.
    virtual HRESULT CreateNetCDFFile(BSTR folder, BSTR name, LONG reservedA, LONG reservedB,
                                     IUnknown** workspaceName) = 0;

  protected:
    ~INetCDFWorkspaceFactory() = default;
};

// The workspace object of a newly created file, set up from its name object's connection properties.
struct IWorkspaceSetup : IUnknown {
    static constexpr const IID& iid = IID_IWorkspaceSetup;
    using base_interface = IUnknown;
    virtual HRESULT SetConnectionProperties(VARIANT properties) = 0;
    virtual HRESULT SetWorkspaceFactory(IUnknown* factory) = 0;

  protected:
    ~IWorkspaceSetup() = default;
};
