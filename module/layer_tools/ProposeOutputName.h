#pragma once
// The default output name that the make tools propose while they validate.

#include "platform/gp/IArray.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPUtilities.h"

enum class OutputKind { kRasterLayer, kFeatureLayer, kTableView };

// Unless the user has altered parameter outputIndex or parameter sourceIndex is empty, the output gets a free
// name made from the source (the first entry of a list source), "Layer" or "View" after it, and loses its
// message. Nothing is reported: a name that cannot be made leaves the output as it was.
void ProposeOutputName(IArray* values, LONG sourceIndex, LONG outputIndex, OutputKind kind,
                       IGPUtilities* utilities, IGPEnvironmentManager* environment, IGPMessages* messages);
