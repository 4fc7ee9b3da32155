#pragma once
// What the tool list says about one tool class: ToolIdentityOf<GPMakeNetCDFRasterLayer>::value.

#include "module/toolkit/ToolIds.h"
#include "platform/com/IUnknown.h"

namespace vorn {

struct ToolIdentity {
    const CLSID* clsid;
    const OLECHAR* className;
    const OLECHAR* toolName;
    const CATID* category;  // null: none
};

// Defined for the classes of the tool list only.
template <class Tool>
struct ToolIdentityOf;

}  // namespace vorn

#define NCGP_TOOL_IDENTITY(toolClass, toolName, number, category)                                            \
    class toolClass;                                                                                         \
    template <>                                                                                              \
    struct vorn::ToolIdentityOf<toolClass> {                                                                 \
        static constexpr ToolIdentity value = {&CLSID_##toolClass, u"" #toolClass, u"" #toolName, category}; \
    };
NCGP_TOOL_LIST(NCGP_TOOL_IDENTITY)
#undef NCGP_TOOL_IDENTITY
