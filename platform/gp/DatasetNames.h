#pragma once
// Names of workspaces and data sources: what a layer definition keeps to reach its data again.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/gp/DatasetIds.h"

struct IWorkspaceName : IUnknown {
    static constexpr const IID& iid = IID_IWorkspaceName;
    using base_interface = IUnknown;
    // The path or URL the workspace was opened from.
    virtual HRESULT GetPathName(BSTR* path) = 0;
    // The properties that open the workspace again: a VARIANT text holding the path or URL.
    virtual HRESULT GetConnectionProperties(VARIANT* properties) = 0;

  protected:
    ~IWorkspaceName() = default;
};

// The name of a data source that a layer definition reads from; the object also answers IName (Open gives the
// workspace) and IWorkspaceName.
struct IDataSourceName : IUnknown {
    static constexpr const IID& iid = IID_IDataSourceName;
    using base_interface = IUnknown;
    // The workspace object the name stands for, opened once and shared.
    virtual HRESULT GetWorkspace(IUnknown** workspace) = 0;

  protected:
    ~IDataSourceName() = default;
};
