#pragma once
// The control identifier records of the make tools' output parameters: one identifier shared by the tools,
// with the tool's name from the tool list.

#include "module/toolkit/ToolIdentity.h"
#include "platform/gp/IUID.h"

inline constexpr CLSID ToolNameUIDGuid = {
    0x5B0C3300u, 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x04}};

// The record of a class of the tool list: &kToolNameUID<GPMakeNetCDFRasterLayer>.
template <class Tool>
inline constexpr UIDRecord kToolNameUID = {ToolNameUIDGuid, vorn::ToolIdentityOf<Tool>::value.toolName};
