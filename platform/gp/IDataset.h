#pragma once
// Names and datasets as the framework sees them: enough to make parameter values and layers from a dataset
// that a data source (NetCDF, feature workspaces) created. The data sources implement these.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IName : IUnknown {
    static constexpr const IID& iid = IID_IName;
    // Opens the object the name stands for.
    virtual HRESULT Open(IUnknown** object) = 0;
    virtual HRESULT GetNameString(BSTR* text) = 0;

  protected:
    ~IName() = default;
};

// Dataset kinds reported by IDataset::GetCategory.
enum GPDatasetCategory : LONG {
    GPDatasetAny = 0,
    GPDatasetFeatureClass = 1,
    GPDatasetTable = 2,
    GPDatasetRaster = 3,
    GPDatasetLayer = 4,
    GPDatasetTableView = 5,
    GPDatasetWorkspace = 6,
};

struct IDataset : IUnknown {
    static constexpr const IID& iid = IID_IDataset;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetNameObject(IName** name) = 0;
    // The workspace the dataset lives in (the data source's own workspace object).
    virtual HRESULT GetWorkspace(IUnknown** workspace) = 0;
    virtual HRESULT GetCategory(LONG* category) = 0;
    // The full path (file, folder plus name, or URL); empty for datasets held only in memory.
    virtual HRESULT GetCatalogPath(BSTR* path) = 0;

  protected:
    ~IDataset() = default;
};
