#pragma once
// The data connection of a layer: what the layer needs to reach its data again, in words that survive the
// process (the workspace path and the definition of the dataset within it), plus the dataset itself while it
// is open.

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

struct IDataset;

struct ICartoDataConnection : IUnknown {
    static constexpr const IID& iid = IID_ICartoDataConnection;
    using base_interface = IUnknown;
    // The kind of workspace ("NetCDF") and its path or URL.
    virtual HRESULT GetWorkspaceFactory(BSTR* kind) = 0;
    virtual HRESULT GetWorkspacePath(BSTR* path) = 0;
    // The dataset's name within the workspace.
    virtual HRESULT GetDatasetName(BSTR* name) = 0;
    // The definition as a JSON object text (variable, x, y, band, cell registration, y flag, fixed
    // dimensions).
    virtual HRESULT GetDefinitionText(BSTR* json) = 0;
    // The open dataset; opened from the workspace and the definition on the first call when the connection
    // was read back from text. A failure result when it cannot be opened.
    virtual HRESULT GetDataset(IDataset** dataset) = 0;

  protected:
    ~ICartoDataConnection() = default;
};
