#pragma once
// The table of host tools that the tool runner runs by name. The areas that implement a host tool register it
// when their library loads (a static GPHostToolRegistration).

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/ITrackCancel.h"

// A host tool: its arguments as texts, the run's environment (may be null) and cancel tracker (may be null);
// it appends its output values to outputs and its messages to messages.
using GPHostTool = HRESULT (*)(const std::vector<std::u16string>& arguments, IUnknown* environment,
                               ITrackCancel* trackCancel, IGPMessages* messages,
                               std::vector<ComPtr<IGPValue>>* outputs);

namespace GPHostTools {
// Adds or replaces the tool of that name (names compare without regard to case).
void Register(std::u16string_view name, GPHostTool tool);
void Unregister(std::u16string_view name);
// Null when there is none.
GPHostTool Find(std::u16string_view name);
}  // namespace GPHostTools

struct GPHostToolRegistration {
    GPHostToolRegistration(std::u16string_view name, GPHostTool tool) { GPHostTools::Register(name, tool); }
};
