#pragma once
// Identifiers of the table, cursor and feature class interfaces that the data sources share with the
// framework and the map layer objects. Every identifier is the project's own: {6E1C71xx-4E43-4447-...}, a
// block of the dataset interfaces' range of its own.

#include "platform/com/Guid.h"

#define NCGP_TABLE_IID(name, n)   \
    inline constexpr IID name = { \
        0x6E1C7100u + (n), 0x4E43, 0x4447, {0x9B, 0x22, 0x44, 0x53, 0x00, 0x00, 0x00, 0x01}}

NCGP_TABLE_IID(IID_ITable, 1);
NCGP_TABLE_IID(IID_ICursor, 2);
NCGP_TABLE_IID(IID_IDatasetProperties, 3);
