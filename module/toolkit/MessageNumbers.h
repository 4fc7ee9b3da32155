#pragma once
// The message numbers the module's tools raise, all of them messages of the host's catalogue. The tools name
// them through this header only, so that it lists every host message the module depends on.

#include "platform/gp/GPMessageNumbers.h"

namespace vorn {

enum ToolMessage : LONG {
    kMsgNotCoordinateDimension = GPMsgNotCoordinateDimension,
    kMsgDimensionRowNotFound = GPMsgDimensionRowNotFound,
    // Why one row of the dimension values was refused ("row 2: time has no value 2024-13-01").
    kMsgDimensionRowRefused = GPMsgDimensionRowRefused,
    kMsgNotAChoice = GPMsgNotAChoice,
    kMsgVariableRequired = GPMsgVariableRequired,
    kMsgOutputNotCreated = GPMsgOutputNotCreated,
    // Two of a tool's dimension parameters (x, y, band) name one dimension.
    kMsgDuplicateDimensionParameter = GPMsgDuplicateDimensionParameter,
    kMsgInputUnreadable = GPMsgInputUnreadable,
    kMsgNotARaster = GPMsgNotARaster,
    kMsgErrorWithText = GPMsgErrorWithText,
    // A dimension named both by a row of the dimension values and by the row dimensions.
    kMsgDimensionInBothParameters = GPMsgDimensionInBothParameters,
    kMsgDimensionNotUsable = GPMsgDimensionNotUsable,
    kMsgOutputNotWritable = GPMsgOutputNotWritable,
    kMsgNoUsableVariable = GPMsgNoUsableVariable,
    kMsgToolText = GPMsgToolText,
    kMsgSpaceTimeCube = GPMsgSpaceTimeCube,
    // An OPeNDAP URL that does not open; the extent the coordinate ranges give is empty.
    kMsgDataSetNotOpened = GPMsgDataSetNotOpened,
    kMsgExtentNotValid = GPMsgExtentNotValid,
    // The input of "SelectByDimension" is a layer of a kind it does not re-slice.
    kMsgLayerKindNotSupported = GPMsgLayerKindNotSupported,
    // The input of "SelectByDimension" has no dimensions to select along.
    kMsgNoDimensionInformation = GPMsgNoDimensionInformation,
    kMsgInputFilesUnreadable = GPMsgInputFilesUnreadable,
    kMsgOutputTableNotDescribed = GPMsgOutputTableNotDescribed,
    kMsgDefaultVerticalSystem = GPMsgDefaultVerticalSystem,
    kMsgGeographicAssumed = GPMsgGeographicAssumed,
    kMsgVerticalSystemOfData = GPMsgVerticalSystemOfData,
    kMsgOutputTableNotMade = GPMsgOutputTableNotMade,
    kMsgFeatureNotWritten = GPMsgFeatureNotWritten,
    kMsgTooManyFeatureFailures = GPMsgTooManyFeatureFailures,
    kMsgTrajectoryWithoutPosition = GPMsgTrajectoryWithoutPosition,
    kMsgValuesNotStored = GPMsgValuesNotStored,
    kMsgOutputExists = GPMsgOutputExists,
    kMsgNotOffered = GPMsgFieldNotOffered,
    kMsgUnitsNotKnown = GPMsgUnitsNotKnown,
    kMsgTableNeedsRow = GPMsgTableNeedsRow,
    kMsgFieldTypeNotWritable = GPMsgFieldTypeNotWritable,
    kMsgRowUnitsNotKnown = GPMsgRowUnitsNotKnown,
};

}  // namespace vorn
