#pragma once
// Class identifiers of the module's tool classes (made from the tool list), its component category and its
// type library. Tool classes: {5B0C3xxx-...}; the category and the type library have their own identifiers.

#include "module/toolkit/ToolList.h"
#include "platform/com/Guid.h"

// The component category of the three export tools.
inline constexpr CATID ExportToolsCategory = {
    0x5B0C3100u, 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x02}};

// The module's type library, written under each class's "TypeLib" key.
inline constexpr GUID ToolTypeLibrary = {
    0x5B0C3200u, 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x03}};

#define NCGP_TOOL_CLSID(toolClass, toolName, number, category) \
    inline constexpr CLSID CLSID_##toolClass = {               \
        0x5B0C3000u + (number), 0x1E4D, 0x4A7F, {0xB2, 0x6C, 0x91, 0x0D, 0x3F, 0x58, 0x00, 0x01}};
NCGP_TOOL_LIST(NCGP_TOOL_CLSID)
#undef NCGP_TOOL_CLSID

#define NCGP_COUNT_TOOL(toolClass, toolName, number, category) +1
inline constexpr int ToolCount = 0 NCGP_TOOL_LIST(NCGP_COUNT_TOOL);
#undef NCGP_COUNT_TOOL
