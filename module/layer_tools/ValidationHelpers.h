#pragma once
// Small pieces that the layer tools' validation rules share: texts of lists and parameters, codes of a
// domain, and error messages put on a parameter.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPMessages.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/BString.h"

// An empty coded-value domain; null when none can be made.
ComPtr<ICodedValueDomain> NewCodedDomain();

// The texts of the list, in order; elements that cannot be read are left out. A null list has none.
std::vector<BString> StringArrayTexts(IStringArray* list);

// True when the text (empty for a null one) is a code of the domain; false for a null domain.
bool IsDomainCode(ICodedValueDomain* domain, const BString& text);

// The text of parameter index; empty when it cannot be read.
BString ParameterText(IArray* values, LONG index);

// Error message `number` on parameter index, replacing the one it had.
void AddParameterError(IGPMessages* messages, LONG index, LONG number);

// Error kMsgErrorWithText with `text` on parameter index; nothing for null messages.
void AddParameterErrorText(IGPMessages* messages, LONG index, const std::u16string& text);
