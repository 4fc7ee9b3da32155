#pragma once
// Identifiers of the layer-making hook through which the framework reaches the map layer objects without
// depending on them. Every identifier is the project's own. {6E1C8xxx-4C46-4447-...}.

#include "platform/com/Guid.h"

inline constexpr IID IID_IGPLayerFactory = {
    0x6E1C8001u, 0x4C46, 0x4447, {0x9B, 0x23, 0x4C, 0x46, 0x00, 0x00, 0x00, 0x01}};
// The class that implements IGPLayerFactory; registered in the class table by the map layer library.
inline constexpr CLSID CLSID_GPLayerFactory = {
    0x6E1C8101u, 0x4C46, 0x4447, {0x9B, 0x23, 0x4C, 0x46, 0x00, 0x00, 0x00, 0x02}};
