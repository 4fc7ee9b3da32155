/*
 * Answers IGPFunction with the tool's function face and leaves every other identifier, IUnknown
 * included, to the component base's InternalQueryInterface.
 */
#include "module/toolkit/ToolQueryInterface.h"

namespace vorn {

HRESULT ToolQueryInterface(Unknown& tool, IGPFunction2* function, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IGPFunction)) {
        *object = static_cast<IGPFunction*>(function);
        function->AddRef();
        return S_OK;
    }
    return tool.InternalQueryInterface(riid, object);
}

}  // namespace vorn
