#pragma once
// Deep copies of values through IClone (the value itself when it cannot be cloned).

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPValue.h"

namespace GPValueCopy {
ComPtr<IGPValue> Of(IGPValue* value);
}  // namespace GPValueCopy
