#pragma once
// Default names of the output layers and table views of the make tools: the input's base name without blanks,
// joined to a suffix ("Layer", "View") by "_", at most 28 characters, then numbered until the name is free.

#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPUtilities.h"
#include "platform/gp/IGPValue.h"

// kind: 0 a feature layer, any other a raster layer. On success *name holds the name and *value (when the
// name differs from the output's current text) a new layer value of that name; the output's own text comes
// back without a value. E_FAIL when every candidate is taken; the failure of unpacking the output parameter
// is passed back unchanged.
HRESULT MakeUniqueLayerName(IGPUtilities* utilities, IGPEnvironmentManager* environment,
                            const OLECHAR* suffix, IUnknown* outputParameter, IGPValue* source, LONG kind,
                            BSTR* name, IGPValue** value);
HRESULT MakeUniqueTableViewName(IGPEnvironmentManager* environment, const OLECHAR* suffix,
                                IUnknown* outputParameter, IGPValue* source, BSTR* name, IGPValue** value);

// The name before numbering: the base of the source's text and the suffix (exposed for its tests).
std::u16string DefaultOutputName(IGPValue* source, const OLECHAR* suffix);
