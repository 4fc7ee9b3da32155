#pragma once
// Identifiers of the geoprocessing framework's interfaces and classes. Every identifier is the project's own.
// Interfaces: {6E1C1xxx-...}; classes: {6E1C2xxx-...}.

#include "platform/com/Guid.h"

#define NCGP_GP_IID(name, n) \
    inline constexpr IID name = {0x6E1C1000u + (n), 0x7A3B, 0x4C21, {0x8D, 0x10, 0x5E, 0x62, 0x00, 0x00, 0x00, 0x01}}
#define NCGP_GP_CLSID(name, n) \
    inline constexpr CLSID name = {0x6E1C2000u + (n), 0x7A3B, 0x4C21, {0x8D, 0x10, 0x5E, 0x62, 0x00, 0x00, 0x00, 0x02}}

NCGP_GP_IID(IID_IGPFunction, 1);
NCGP_GP_IID(IID_IGPFunction2, 2);
// Further interface and class identifiers of the framework follow here, numbered on.
