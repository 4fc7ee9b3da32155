/*
 * Text queries are answered from record_ alone and do not open the dataset; GetDataset goes
 * through dataset_, which a derived class may fill beforehand so that Open is not needed. Nothing
 * here fills record_: the derived class does that before it hands the connection out.
 */
#pragma once
// What the raster and table data connections share: the connection record a map document keeps, and the
// dataset, opened once on first request under a lock. `Derived` supplies `HRESULT Open(IDataset**)`.

#include <mutex>

#include "platform/carto/ICartoDataConnection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/runtime/String.h"

template <class Derived, class Record>
class RecordDataConnection : public ComObject<Derived, ICartoDataConnection> {
  public:
    HRESULT GetWorkspaceFactory(BSTR* kind) override { return String(record_.workspaceFactory).CopyTo(kind); }
    HRESULT GetWorkspacePath(BSTR* path) override { return String(record_.workspace).CopyTo(path); }
    HRESULT GetDatasetName(BSTR* name) override { return String(record_.dataset).CopyTo(name); }

    HRESULT GetDefinitionText(BSTR* json) override {
        if (json == nullptr) return E_POINTER;
        try {
            return String(record_.ToJson().dump()).CopyTo(json);
        } catch (...) {
            *json = nullptr;
            return E_FAIL;
        }
    }

    HRESULT GetDataset(IDataset** dataset) override {
        if (dataset == nullptr) return E_POINTER;
        *dataset = nullptr;
        try {
            // The lock stays held while Open runs, so a second caller waits and then finds
            // dataset_ filled instead of opening the data again.
            std::lock_guard<std::mutex> hold(openLock_);
            if (!dataset_) {
                // The cast reaches Open without a virtual call, so a derived class that keeps Open
                // private must befriend this template.
                HRESULT hr = static_cast<Derived*>(this)->Open(dataset_.Put());
                if (FAILED(hr)) return hr;
            }
            return dataset_.CopyTo(dataset);
        } catch (...) {
            return E_FAIL;
        }
    }

  protected:
    Record record_;
    ComPtr<IDataset> dataset_;

  private:
    std::mutex openLock_;
};
