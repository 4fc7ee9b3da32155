#pragma once
// The texts of the host message numbers. A text may hold "%s" insertions, filled in order; "%%" is a percent
// sign.

#include <string>
#include <string_view>

#include "platform/com/Types.h"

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

namespace GPMessageCatalogue {
// The text of number, or null when the catalogue has none.
const char16_t* Find(LONG number);
// The text with its insertions filled; a number without a text gives "Message <number>." followed by the
// texts.
std::u16string Format(LONG number, std::u16string_view text1, std::u16string_view text2);
// Fills the "%s" insertions of pattern in order (missing texts are empty).
std::u16string Fill(std::u16string_view pattern, std::u16string_view text1, std::u16string_view text2);
}  // namespace GPMessageCatalogue
