#pragma once
// The path text of a dataset's name object, for recording a change of data.

#include "platform/com/ComObject.h"
#include "platform/gp/IDataChange.h"

class DataChangeHelper final : public ComObject<DataChangeHelper, IDataChangeHelper> {
  public:
    HRESULT GetPathText(IName* name, BSTR* path) override;
};
