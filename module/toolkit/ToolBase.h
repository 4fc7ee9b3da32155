#pragma once
// What every tool class derives from: the component base first, then the framework's tool base
// (GPFunctionBase or a subsystem's base derived from it) behind its delegating IGPFunction2 face. The tool's
// class identifier, class name and tool name come from its row of the tool list.
//
//   class GPDescribeNetCDFFile : public vorn::ToolBase<GPDescribeNetCDFFile> { ... };

#include <utility>

#include "module/toolkit/DelegatingFunction.h"
#include "module/toolkit/ToolIdentity.h"
#include "module/toolkit/ToolQueryInterface.h"
#include "module/toolkit/Unknown.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/GpIds.h"

namespace vorn {

template <class Tool, class FunctionBase = GPFunctionBase>
class ToolBase : public Unknown, public DelegatingFunction<FunctionBase> {
  public:
    static constexpr const ToolIdentity& Identity = ToolIdentityOf<Tool>::value;

    IGPFunction2* FunctionPart() { return this; }

    const OLECHAR* ClassName() const override { return Identity.className; }
    HRESULT GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = *Identity.clsid;
        return S_OK;
    }

  protected:
    // outer may be null; FunctionBase is built from the tool name, ToolBaseGuid and the remaining arguments.
    template <class... Args>
    explicit ToolBase(IUnknown* outer, Args&&... args)
        : Unknown(outer),
          DelegatingFunction<FunctionBase>(ControllingUnknown(), Identity.toolName, ToolBaseGuid,
                                           std::forward<Args>(args)...) {}

    HRESULT LookupInterface(REFIID riid, void** object) override {
        return ToolQueryInterface(*this, FunctionPart(), riid, object);
    }
};

}  // namespace vorn
