#pragma once
// The numbers of the host's messages, named once: the catalogued messages that tools raise, and the
// framework's own messages. The texts are in GPMessageCatalogue.cpp.

#include "platform/com/Types.h"

// Messages that tools raise by number.
enum GPToolMessage : LONG {
    GPMsgNotCoordinateDimension = 237,
    GPMsgDimensionRowNotFound = 238,
    // "Dimension values, %s.": one refused row, with its number, its dimension and the reason.
    GPMsgDimensionRowRefused = 239,
    GPMsgFieldNotOffered = 240,
    GPMsgDataSetNotOpened = 241,
    GPMsgUnitsNotKnown = 243,
    GPMsgNotAChoice = 244,
    GPMsgTableNeedsRow = 246,
    GPMsgVariableRequired = 249,
    // "Two dimension parameters name the same dimension.": on each of the two parameters.
    GPMsgDuplicateDimensionParameter = 254,
    GPMsgInputUnreadable = 271,
    GPMsgNotARaster = 276,
    GPMsgOutputNotCreated = 614,
    GPMsgFieldTypeNotWritable = 640,
    GPMsgRowUnitsNotKnown = 675,
    GPMsgErrorWithText = 952,
    GPMsgExtentNotValid = 964,
    // "%s and %s must not name the same dimension.": with the labels of the two parameters.
    GPMsgDimensionInBothParameters = 971,
    GPMsgLayerKindNotSupported = 1782,
    GPMsgNoDimensionInformation = 1783,
    GPMsgDimensionNotUsable = 2073,
    GPMsgOutputNotWritable = 2593,
    GPMsgNoUsableVariable = 3388,
    GPMsgInputFilesUnreadable = 3554,
    GPMsgOutputTableNotDescribed = 3558,
    GPMsgDefaultVerticalSystem = 3565,
    GPMsgGeographicAssumed = 3568,
    GPMsgVerticalSystemOfData = 3572,
    GPMsgOutputTableNotMade = 3597,
    GPMsgFeatureNotWritten = 3636,
    GPMsgTooManyFeatureFailures = 3637,
    GPMsgTrajectoryWithoutPosition = 3638,
    // "%s field values could not be stored and were left null.": once per run, with the count.
    GPMsgValuesNotStored = 3640,
    GPMsgToolText = 3885,
    GPMsgSpaceTimeCube = 3942,
};

// Numbers of the framework's own messages.
enum GPFrameworkMessage : LONG {
    GPMsgExecuting = 9000,
    GPMsgValueRequired = 9001,
    GPMsgWrongType = 9002,
    GPMsgNotInDomain = 9003,
    GPMsgBadExtension = 9004,
    GPMsgDoesNotExist = 9005,
    GPMsgOutputExists = 9006,
    GPMsgNameHasSeparator = 9007,
    GPMsgCancelled = 9008,
    GPMsgToolFailed = 9009,
    GPMsgRasterCatalog = 9010,
    GPMsgCannotDelete = 9011,
    GPMsgNoOutputFolder = 9012,
    GPMsgText = 9013,
    GPMsgWrongWorkspace = 9014,
    GPMsgSucceeded = 9015,
    GPMsgNoHostTool = 9016,
    GPMsgIsFolder = 9017,
    GPMsgIsNotFolder = 9018,
    GPMsgCannotReach = 9019,
    GPMsgNotRegularFile = 9020,
};
