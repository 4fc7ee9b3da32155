#pragma once
// The name object of a NetCDF file to be written (NetCDFWorkspaceFactory::CreateNetCDFFile): the path, as
// connection properties for the workspace object that exports into it. The file itself is written only by
// the export, which puts it in place once complete.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"

class NetCDFNewFileName final : public ComObject<NetCDFNewFileName, IWorkspaceName, IName> {
  public:
    explicit NetCDFNewFileName(std::string path) : path_(std::move(path)) {}

    // IWorkspaceName
    HRESULT GetPathName(BSTR* path) override;
    HRESULT GetConnectionProperties(VARIANT* properties) override;
    // IName: a workspace object set up for the file.
    HRESULT Open(IUnknown** object) override;
    HRESULT GetNameString(BSTR* text) override;

  private:
    std::string path_;
};
