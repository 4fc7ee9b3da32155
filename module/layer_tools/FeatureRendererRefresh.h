#pragma once
// The renderer of a feature layer brought up to date with the layer's new table (another slice of its
// variables), in place: the classes of a class-breaks renderer computed anew with its own classification,
// or the classes of a unique-value renderer made anew from the field's distinct values.

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/carto/IFieldValues.h"
#include "platform/carto/IUniqueValueRenderer.h"
#include "platform/gp/ITrackCancel.h"

// As many classes as the renderer had (one when it had none), from the values of its field; each new class
// takes the colour of the old class at its position (the last old class's beyond them) and a label of its
// bounds: "≤20", or "10 - 20" with the renderer's label flag. The minimum becomes the first break. A
// classification code the renderer cannot have and a field without a value (only nulls, or no rows) give
// E_FAIL with the reason as error information; the renderer is then unchanged, as it is on any failure.
HRESULT RefreshClassBreaksRenderer(IFieldValues* table, IClassBreaksRenderer* renderer,
                                   ITrackCancel* trackCancel);

// Every group gets one class per distinct value of the field, in ascending order of the texts without
// regard to case (of texts that differ only in case the first one read stands for all), each class an
// object of its own with the value as its value and label and the colour of the old class at its position
// (the last old class's beyond them). Nothing changes without a field name.
HRESULT RefreshUniqueValueRenderer(IFieldValues* table, IUniqueValueRenderer* renderer,
                                   ITrackCancel* trackCancel);

// The refresh of the renderer's kind; S_OK for a renderer of neither kind.
HRESULT RefreshFeatureRenderer(IFieldValues* table, IUnknown* renderer, ITrackCancel* trackCancel);
