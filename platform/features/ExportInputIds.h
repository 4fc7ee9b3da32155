#pragma once
// Identifiers of the export inputs' interfaces and classes. Every identifier is the project's own.
// Interfaces: {6E1CE0xx-4E43-4449-...}; classes: {6E1CF0xx-4E43-4449-...}.

#include "platform/com/Guid.h"

#define NCGP_EXPORT_INPUT_IID(name, n) \
    inline constexpr IID name = {      \
        0x6E1CE000u + (n), 0x4E43, 0x4449, {0x9B, 0x25, 0x45, 0x49, 0x00, 0x00, 0x00, 0x01}}
#define NCGP_EXPORT_INPUT_CLSID(name, n) \
    inline constexpr CLSID name = {      \
        0x6E1CF000u + (n), 0x4E43, 0x4449, {0x9B, 0x25, 0x45, 0x49, 0x00, 0x00, 0x00, 0x02}}

NCGP_EXPORT_INPUT_IID(IID_IExportInput, 1);
NCGP_EXPORT_INPUT_IID(IID_IExportInputFactory, 2);
NCGP_EXPORT_INPUT_IID(IID_INameDeriver, 3);

NCGP_EXPORT_INPUT_CLSID(CLSID_ExportInputFactory, 1);
NCGP_EXPORT_INPUT_CLSID(CLSID_NameDeriver, 2);
