#pragma once
// What every tool class derives from: the component base first, then the framework's tool base
// (GPFunctionBase or a subsystem's base derived from it) behind its delegating IGPFunction2 face.
//
//   class GPDescribeNetCDFFile : public vorn::ToolBase<GPFunctionBase> { ... };

#include <utility>

#include "module/toolkit/DelegatingFunction.h"
#include "module/toolkit/ToolQueryInterface.h"
#include "module/toolkit/Unknown.h"
#include "platform/gp/GPFunctionBase.h"

namespace vorn {

template <class FunctionBase = GPFunctionBase>
class ToolBase : public Unknown, public DelegatingFunction<FunctionBase> {
  public:
    IGPFunction2* FunctionPart() { return this; }

  protected:
    // outer may be null; the remaining arguments construct FunctionBase (for GPFunctionBase: the tool name
    // and ToolBaseGuid).
    template <class... Args>
    explicit ToolBase(IUnknown* outer, Args&&... args)
        : Unknown(outer),
          DelegatingFunction<FunctionBase>(ControllingUnknown(), std::forward<Args>(args)...) {}

    HRESULT LookupInterface(REFIID riid, void** object) override {
        return ToolQueryInterface(*this, FunctionPart(), riid, object);
    }
};

}  // namespace vorn
