#pragma once
// The work of "MakeOPeNDAPRasterLayer": its validation rules (choice lists and defaults from the remote data
// set, parameter messages, the candidate list of every table row) and its execution (the ranges of the rows,
// the constraint expression, the constrained data set, the layer over it).

#include "module/layer_tools/DimensionSelection.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"

// lists receives one candidate list per table row once the validation reaches the table.
HRESULT ValidateOPeNDAPLayerParameters(IArray* values, IGPMessages* messages, DimensionValueLists* lists);
// lists: those of the last validation; each row's list is narrowed to the row's range.
HRESULT ExecuteOPeNDAPLayer(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages,
                            DimensionValueLists* lists);

// Keeps, of list `row`, the entries at the positions from selection.startIndex to selection.endIndex (both
// inclusive); nothing happens for a row without a list.
void TrimDimensionValueList(DimensionValueLists* lists, LONG row, const DimensionSelection& selection);
