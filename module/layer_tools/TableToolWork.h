#pragma once
// The work that "MakeNetCDFFeatureLayer" and "MakeNetCDFTableView" share: their validation rules (choice
// lists from the file, the checks of variables, x, y, z, m, row dimensions and dimension values, with the
// messages that name the parameter and the variable at fault) and their execution (the definition, the
// dataset, the feature layer or table view). What differs is data: one TableToolShape per tool.

#include "module/layer_tools/DimensionSelection.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPUtilities.h"
#include "platform/gp/ITrackCancel.h"

struct TableToolShape {
    const DimensionSelectionRules& rules;
    LONG file;
    LONG variables;
    LONG output;
    LONG rowDimensions;
    // The x, y, z and m variables; -1 for the table view, which has none.
    LONG x, y, z, m;

    bool HasShape() const { return x >= 0; }
};

extern const TableToolShape kFeatureLayerShape;
extern const TableToolShape kTableViewShape;

HRESULT ValidateTableToolParameters(const TableToolShape& shape, IArray* values, IGPMessages* messages);
// The default output name, when the user has not named the output.
HRESULT ProposeTableToolOutputName(const TableToolShape& shape, IArray* values, IGPUtilities* utilities,
                                   IGPEnvironmentManager* environment, IGPMessages* messages);
HRESULT ExecuteTableTool(const TableToolShape& shape, IArray* values, ITrackCancel* trackCancel,
                         IGPMessages* messages);
