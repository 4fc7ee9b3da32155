#pragma once
// The message list: execution messages in order; in a validation's list, message i belongs to parameter i.

#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPMessages.h"

class GPMessages final : public ComObject<GPMessages, IGPMessages> {
  public:
    HRESULT GetCount(LONG* count) override;
    HRESULT GetMessage(LONG index, IGPMessage** message) override;
    HRESULT Add(IGPMessage* message) override;
    HRESULT AddMessage(LONG level, LONG number, const OLECHAR* text) override;
    HRESULT AddMessages(IGPMessages* other) override;
    HRESULT GetParameterMessage(LONG index, IGPMessage** message) override;
    HRESULT ReplaceParameterMessage(LONG index, IGPMessage* message) override;
    HRESULT GetMaxSeverity(LONG* level) override;
    HRESULT Clear() override;

  private:
    // Messages may be added from a worker thread of a running tool while the host reads them.
    std::mutex lock_;
    std::vector<ComPtr<IGPMessage>> messages_;
};
