#pragma once
// What the layer tools ask of their input file: opening it as a NetCDF workspace, its variable list, the
// dimensions several variables share, whether a text is a value of a dimension, and the position of a
// keyword among its choices. Each tool passes the positions of its own parameters.

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPValue.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/String.h"

// The file of parameter fileIndex as a workspace. S_OK with a null workspace when the file does not open:
// callers test the workspace. E_FAIL when the parameter has no value.
HRESULT OpenNetCDFWorkspace(IArray* values, LONG fileIndex, INetCDFWorkspace** workspace);

// OpenNetCDFWorkspace for a run: when the file does not open, error kMsgInputUnreadable and the data source's
// reason are added, and the opening's failure (E_FAIL when it gave none) comes back.
HRESULT OpenInputWorkspace(IArray* values, LONG fileIndex, IGPMessages* messages,
                           ComPtr<INetCDFWorkspace>* workspace);

// The name of the workspace's data set, which a layer definition takes as its data source; null when the
// workspace has none.
ComPtr<IDataSourceName> DataSourceNameOf(IUnknown* workspace);

// The reason the data source gave for its last failure on this thread (its error information), taken and
// cleared; empty when it gave none.
std::u16string TakeDataSourceReason();
// Forgets any earlier reason, so that the next one belongs to the call that follows.
void ForgetDataSourceReason();
// Adds `reason` as an error message of its own (kMsgErrorWithText), when there is one.
void AddReasonMessage(const std::u16string& reason, IGPMessages* messages);
// Adds the data source's reason for its last failure (TakeDataSourceReason) as AddReasonMessage does.
void AddDataSourceReason(IGPMessages* messages);

// The workspace's variables; false (with kMsgNoUsableVariable on parameter fileIndex) for a data set that is
// not valid or offers no variable.
bool GetNetCDFVariableList(INetCDFWorkspace* workspace, LONG fileIndex, IGPMessages* messages,
                           IStringArray** list);

// A coded-value domain of the variables (of `variables`) that have at least two dimensions, the ones a
// raster can be made of; null when no domain can be made.
ComPtr<ICodedValueDomain> GridVariableDomain(INetCDFWorkspace* workspace, IStringArray* variables);

// The dimensions that every chosen variable has (names compared exactly), each counted once per variable
// even when a variable uses it twice. No order is promised. An empty list when no variable is chosen.
void GetCommonDimensions(INetCDFWorkspace* workspace, IMultiValue* variables, IStringArray** list);

// True when the cell's text is a value of the dimension, and whenever the test cannot be made.
bool DimensionValueExists(IGPValue* cell, const OLECHAR* dimension, INetCDFWorkspace* workspace);

// The position of parameter index's text among the codes of its domain, as text ("0" when none matches).
HRESULT GetCodedParameterValue(IArray* values, LONG index, String* text);
