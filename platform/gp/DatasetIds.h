#pragma once
// Identifiers of the dataset and raster interfaces that the data sources share with the framework and the map
// layer objects. Every identifier is the project's own. Interfaces: {6E1C7xxx-4E43-4447-...}.

#include "platform/com/Guid.h"

#define NCGP_DATASET_IID(name, n) \
    inline constexpr IID name = { \
        0x6E1C7000u + (n), 0x4E43, 0x4447, {0x9B, 0x22, 0x44, 0x53, 0x00, 0x00, 0x00, 0x01}}

NCGP_DATASET_IID(IID_IDatasetCreator, 1);
NCGP_DATASET_IID(IID_IWorkspaceName, 2);
NCGP_DATASET_IID(IID_IDataSourceName, 3);
NCGP_DATASET_IID(IID_IRasterDatasetA, 4);
NCGP_DATASET_IID(IID_IRasterDatasetKind, 5);
NCGP_DATASET_IID(IID_IRasterProvider, 6);
NCGP_DATASET_IID(IID_IRaster, 7);
NCGP_DATASET_IID(IID_IRaster2, 8);
// Further identifiers of the dataset interfaces follow here, numbered on.
