#pragma once
// One named environment setting with its data type and value.

#include <mutex>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPValue.h"

class GPEnvironment final : public ComObject<GPEnvironment, IGPEnvironment> {
  public:
    GPEnvironment() = default;
    GPEnvironment(std::u16string name, ComPtr<IGPDataType> type)
        : name_(std::move(name)), type_(std::move(type)) {}

    HRESULT GetName(BSTR* name) override;
    HRESULT GetDataType(IGPDataType** type) override;
    HRESULT GetValue(IGPValue** value) override;
    HRESULT PutValue(IGPValue* value) override;

    const std::u16string& Name() const { return name_; }
    // The value's text; empty when unset.
    std::u16string Text();

  private:
    std::mutex lock_;
    std::u16string name_;
    ComPtr<IGPDataType> type_;
    ComPtr<IGPValue> value_;
};
