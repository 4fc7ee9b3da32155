/*
 * Carries a finished run's outcome as one object that has no setters, so its members stay as the
 * constructor left them.
 */
#pragma once
// The result of a host tool run: its return code, output values and messages.

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPToolRunner.h"
#include "platform/gp/IGPValue.h"

class GPToolResult final : public ComObject<GPToolResult, IGPToolResult> {
  public:
    // Takes the outputs and messages by value and moves them in, so a caller that moves its own
    // list avoids extra reference counting.
    GPToolResult(HRESULT code, std::vector<ComPtr<IGPValue>> outputs, ComPtr<IGPMessages> messages)
        : code_(code), outputs_(std::move(outputs)), messages_(std::move(messages)) {}

    HRESULT GetReturnCode(HRESULT* code) override;
    HRESULT GetOutputCount(LONG* count) override;
    HRESULT GetOutput(LONG index, IGPValue** value) override;
    HRESULT GetMessages(IGPMessages** messages) override;

  private:
    HRESULT code_;
    std::vector<ComPtr<IGPValue>> outputs_;
    ComPtr<IGPMessages> messages_;
};
