/*
 * Turns each parameter's own description text into help, either as numbered console text or as a
 * JSON array. Both forms get their lines from one helper, which splits the description at line
 * ends and, once values were validated, relabels the default line that matches the held value.
 * Array positions and printed numbers both follow the parameter index from 0.
 */
#include "cli/HelpCommand.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"

namespace ncgp {

namespace {

// The description's "property: value" lines.
std::vector<std::string> DescriptionLines(IGPParameter* parameter, bool validated) {
    BString text;
    parameter->Describe(&text);
    const std::string description = text.Utf8();
    std::string value;
    ComPtr<IGPValue> held;
    // If any of these calls fails, value stays empty and no line is relabelled.
    if (validated && SUCCEEDED(parameter->GetValue(held.Put())) && held) {
        BString valueText;
        if (SUCCEEDED(held->GetAsText(&valueText))) value = valueText.Utf8();
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets an empty description still give one empty line, so lines[0] exists. For "a\nb",
    // start goes 0, 2, 4 and the loop ends past size 3.
    while (start <= description.size()) {
        std::size_t end = description.find('\n', start);
        if (end == std::string::npos) end = description.size();
        std::string line = description.substr(start, end - start);
        // The description calls the value it holds its default, which the given values have replaced.
        if (!value.empty() && line == "default: " + value) line = "value: " + value;
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void PrintParameterHelp(const ToolParameters& parameters, bool validated) {
    for (LONG i = 0; i < parameters.Count(); ++i) {
        const std::vector<std::string> lines = DescriptionLines(parameters.At(i), validated);
        std::cout << "\n" << i << ". ";
        for (std::size_t n = 0; n < lines.size(); ++n) std::cout << (n == 0 ? "" : "   ") << lines[n] << "\n";
    }
}

nlohmann::json ParameterHelpJson(const ToolParameters& parameters, bool validated) {
    nlohmann::json described = nlohmann::json::array();
    for (LONG i = 0; i < parameters.Count(); ++i) {
        nlohmann::json object = nlohmann::json::object();
        for (const std::string& line : DescriptionLines(parameters.At(i), validated)) {
            // Splits at the first ": " only, so "label: a: b" gives label the text "a: b". A line
            // without that separator is left out of the object.
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos) object[line.substr(0, colon)] = line.substr(colon + 2);
        }
        described.push_back(std::move(object));
    }
    return described;
}

}  // namespace ncgp
