#pragma once
// Identifiers of the features area's interfaces: {6E1CD0xx-...}.

#include "platform/com/Guid.h"

#define NCGP_FEATURES_IID(name, n) \
    inline constexpr IID name = {  \
        0x6E1CD000u + (n), 0x4645, 0x4154, {0x9B, 0x2A, 0x46, 0x43, 0x00, 0x00, 0x00, 0x01}}

NCGP_FEATURES_IID(IID_IFields, 1);
