#pragma once
// A colour ramp looked up by name in the host's colour-ramp catalogue.

#include "platform/carto/IColorRamp.h"

// The ramp of the first catalogue item whose name matches; S_OK with null when there is none, the catalogue
// cannot be made or the search fails. E_POINTER for a null out pointer.
HRESULT FindColorRampByName(const OLECHAR* name, IColorRamp** ramp);
