#pragma once
// The constraint expression that asks an OPeNDAP server for one slice of a variable: the data set's URL,
// "?", the variable with one hyperslab per dimension in the variable's order (x and y whole, a dimension of
// the selections over its range, any other at index 0), then each of those dimensions' coordinate variables
// over the same range, so that the constrained data set keeps its coordinates. NetCDF-C's DAP client
// leaves a Grid's map vectors out of a constrained data set; without them the layer would lose its place
// and a row's value could not be found again.
//
//   u?temp[3:1:7][0:1:0][0:1:179][0:1:359],time[3:1:7],depth[0:1:0],lat[0:1:179],lon[0:1:359]

#include <vector>

#include "module/layer_tools/DimensionSelection.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/runtime/String.h"

// x and y and the selections' dimensions are matched to the variable's without regard to case; of two
// selections of one dimension the first counts. E_INVALIDARG for a variable the workspace lacks.
HRESULT BuildOpenDapConstraint(INetCDFWorkspace* workspace, const String& url, const BString& variable,
                               const BString& x, const BString& y,
                               const std::vector<DimensionSelection>& selections, String* expression);
