#pragma once
// The interface lookup of every tool object: IGPFunction is its IGPFunction2 part; anything else goes to the
// component base.

#include "module/toolkit/Unknown.h"
#include "platform/gp/IGPFunction.h"

namespace vorn {

HRESULT ToolQueryInterface(Unknown& tool, IGPFunction2* function, REFIID riid, void** object);

}  // namespace vorn
