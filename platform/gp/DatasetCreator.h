#pragma once
// A workspace that makes datasets from layer definitions.

#include "platform/com/IUnknown.h"
#include "platform/gp/DatasetIds.h"

struct IDataset;

struct IDatasetCreator : IUnknown {
    static constexpr const IID& iid = IID_IDatasetCreator;
    using base_interface = IUnknown;
    // A new dataset named `name` made from the definition (a layer definition of the workspace's own kind).
    // A failure result never comes with a dataset; success always does.
    virtual HRESULT CreateDataset(BSTR name, IUnknown* definition, IDataset** dataset) = 0;

  protected:
    ~IDatasetCreator() = default;
};
