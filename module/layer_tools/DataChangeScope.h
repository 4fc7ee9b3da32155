#pragma once
// One change of data recorded with the host for as long as a selection changes a layer: begun before the
// layer is touched and ended on every way out. The host may refuse to record it (a change already active);
// the selection is then made without a record.

#include "platform/com/ComPtr.h"
#include "platform/gp/IDataChange.h"
#include "platform/gp/IGPUtilities.h"

class DataChangeScope {
  public:
    DataChangeScope();
    ~DataChangeScope();
    DataChangeScope(const DataChangeScope&) = delete;
    DataChangeScope& operator=(const DataChangeScope&) = delete;

    // S_FALSE when the host is busy with another change; otherwise the result of resolving the target or of
    // beginning the change.
    HRESULT Begin(IUnknown* object);
    // Finishes the change with the host when one was begun and recorded something; safe to call at any time.
    void End();
    // The dataset the change is recorded on: the object itself, a dataset or not. E_POINTER for null.
    HRESULT ResolveTargetDataset(IUnknown* object);

  private:
    ComPtr<IGPUtilities> utilities_;
    ComPtr<IGPUtilitiesEx> utilitiesEx_;
    ComPtr<IDataChangeHelper> helper_;
    ComPtr<IUnknown> target_;
    LONG changeId_ = -1;
    ComPtr<IDataChangeRecord> record_;
    std::int16_t flags_[4] = {0, 0, -1, -1};
    bool started_ = false;
};
