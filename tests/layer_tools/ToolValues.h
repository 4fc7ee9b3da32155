#pragma once
// Test support: parameter values of a tool (its own parameter array, filled from texts), reading back texts,
// domains and messages, and the tool itself created through the module's entry point.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"

namespace layer_tools_test {

std::string Fixture(const char* name);

// The tool of that class, created through DllGetClassObject.
ComPtr<IGPFunction> CreateTool(REFCLSID clsid);

// The tool's parameter array, with the texts set by index (a text of null leaves the value as created).
ComPtr<IArray> Values(IGPFunction* tool, const std::vector<std::pair<LONG, std::u16string>>& texts);
void SetText(IArray* values, LONG index, const std::u16string& text);
std::u16string Text(IArray* values, LONG index);
// The codes of a coded-value domain; empty when the parameter has none.
std::vector<std::u16string> Codes(IGPDomain* domain);
ComPtr<IGPDomain> Domain(IArray* values, LONG index);
// Level and number of the message of parameter index (0, 0 when there is none).
std::pair<LONG, LONG> Message(IGPMessages* messages, LONG index);
// Every message of an execution list as "level number".
std::vector<std::pair<LONG, LONG>> AllMessages(IGPMessages* messages);
// The texts of every message of a list, one a line.
std::string AllMessageTexts(IGPMessages* messages);
// The text of the message of parameter index (empty when there is none).
std::string MessageText(IGPMessages* messages, LONG index);

}  // namespace layer_tools_test
