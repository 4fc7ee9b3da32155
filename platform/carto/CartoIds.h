#pragma once
// Identifiers of the map layer objects' interfaces and classes. Every identifier is the project's own.
// Interfaces: {6E1C9xxx-4341-4554-...}; classes: {6E1CAxxx-4341-4554-...}.

#include "platform/com/Guid.h"

#define NCGP_CARTO_IID(name, n)   \
    inline constexpr IID name = { \
        0x6E1C9000u + (n), 0x4341, 0x4554, {0x9B, 0x24, 0x43, 0x41, 0x00, 0x00, 0x00, 0x01}}
#define NCGP_CARTO_CLSID(name, n)   \
    inline constexpr CLSID name = { \
        0x6E1CA000u + (n), 0x4341, 0x4554, {0x9B, 0x24, 0x43, 0x41, 0x00, 0x00, 0x00, 0x02}}

// Layers and their definitions.
NCGP_CARTO_IID(IID_ILayerDataPart, 1);
NCGP_CARTO_IID(IID_ICartoDefinition, 2);
NCGP_CARTO_IID(IID_IRasterLayerCarto, 3);
NCGP_CARTO_IID(IID_IRasterLayerDefinitionCarto, 4);
NCGP_CARTO_IID(IID_ICartoDataConnection, 5);
NCGP_CARTO_IID(IID_ILayerContainer, 6);
NCGP_CARTO_IID(IID_IMapDocument, 7);

// Renderers and colour ramps.
NCGP_CARTO_IID(IID_IRasterRendererInput, 20);
NCGP_CARTO_IID(IID_IRasterRendererOut, 21);
NCGP_CARTO_IID(IID_IStretchColorizer, 22);
NCGP_CARTO_IID(IID_IStretchLabel, 23);
NCGP_CARTO_IID(IID_IStretchLabelList, 24);
NCGP_CARTO_IID(IID_IColorRamp, 25);
NCGP_CARTO_IID(IID_IColorRampCatalog, 26);
NCGP_CARTO_IID(IID_IColorRampCatalogItems, 27);
NCGP_CARTO_IID(IID_IColorRampCatalogItem, 28);

NCGP_CARTO_CLSID(CLSID_RasterLayer, 1);
NCGP_CARTO_CLSID(CLSID_CartoDataConnection, 2);
NCGP_CARTO_CLSID(CLSID_LayerContainer, 3);
NCGP_CARTO_CLSID(CLSID_DefaultRasterRenderer, 20);
NCGP_CARTO_CLSID(CLSID_ColorRampCatalog, 21);
// Further identifiers of the area follow here, numbered on.
