#pragma once
// Runs host tools by name from the table of host tools.

#include "platform/com/ComObject.h"
#include "platform/gp/IGPToolRunner.h"

class ToolRunner final : public ComObject<ToolRunner, IAddJoinB> {
  public:
    HRESULT GetAddOutputsToMap(VARIANT_BOOL* add) override;
    HRESULT PutAddOutputsToMap(VARIANT_BOOL add) override;
    HRESULT Execute(const OLECHAR* toolName, IAddJoinA* arguments, IUnknown* environment,
                    ITrackCancel* trackCancel, IGPToolResult** result) override;

  private:
    bool addOutputsToMap_ = true;
};
