#pragma once
// The rows of "SelectByDimension" on a layer whose dataset carries its own dimension information: each row
// tested and given its candidates at validation, and turned into one slice of its dimension at execution
// (the time dimension's into a time definition with that extent, every other one's into a dimension filter
// with that range).

#include <vector>

#include "module/layer_tools/DimensionSelection.h"
#include "platform/carto/IDimensionInfo.h"
#include "platform/com/ComPtr.h"

// Candidate lists are offered for dimensions of at most this many slices.
inline constexpr LONG kMostCandidates = 200;

// The slice nearest the value (the least sum of the distances to its start and end), over the whole list;
// of equal distances the first. -1 for an empty list or when no distance is a number.
LONG NearestSlice(const std::vector<double>& starts, const std::vector<double>& ends, double value);

// Tests every row (a dimension of the data, a whole index within the dimension, or a value text that is a
// date of the time dimension or a number of another), writes each row's dimension back as the data spells
// it, puts the table's domain (the dimensions, and per row its candidates) and raises the table's messages
// as the make tools do: kMsgDimensionRowNotFound on the table and one kMsgDimensionRowRefused per row.
HRESULT ValidateDimensionInfoRows(IArray* values, IGPMessages* messages, IDimensionInfo* info);

// The filters and the time definition the rows ask for (null when no row asks for one). A row refused as
// validation refuses it stops with E_INVALIDARG and kMsgDimensionRowNotFound with the reason.
HRESULT MakeDimensionInfoSelection(IArray* values, IDimensionInfo* info, IGPMessages* messages,
                                   ComPtr<IUnknown>* filters, ComPtr<IUnknown>* timeDefinition);
