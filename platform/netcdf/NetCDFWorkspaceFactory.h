/*
 * Turns a path into an open workspace, or a folder and file name into a name object for a file
 * still to be written, keeping no state between calls.
 */
#pragma once
// Host class NetCDFWorkspaceFactory (CLSID_NetCDFWorkspaceFactory): opens NetCDF files and OPeNDAP URLs.

#include "platform/com/ComObject.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"

class NetCDFWorkspaceFactory final : public ComObject<NetCDFWorkspaceFactory, INetCDFWorkspaceFactory> {
  public:
    NetCDFWorkspaceFactory() = default;

    // S_OK can come with a null workspace when the source does not open, so test the pointer too.
    HRESULT Open(BSTR pathOrUrl, LONG flags, IUnknown** workspace) override;
    HRESULT CreateNetCDFFile(BSTR folder, BSTR name, LONG reservedA, LONG reservedB,
                             IUnknown** workspaceName) override;
};
