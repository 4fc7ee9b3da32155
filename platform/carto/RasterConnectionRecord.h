#pragma once
// What a raster layer's data connection keeps of a NetCDF raster definition, in a form that is written to and
// read from the map document: the workspace path, the dataset name, the variable with its cell registration,
// the x, y and band dimensions, the y flag and the position held on every other dimension.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/Types.h"

struct RasterConnectionRecord {
    struct FixedDimension {
        std::u16string name;
        LONG index = -1;       // -1 while the position is known only by its value
        std::u16string value;  // the value text at that position, as the dimension's value lists show it
    };

    std::u16string workspaceFactory = u"NetCDF";
    std::u16string workspace;
    std::u16string dataset;
    std::u16string variable;    // the plain variable name
    LONG cellRegistration = 0;  // 0 CENTER, 1 LOWER_LEFT, 2 UPPER_LEFT
    std::u16string x, y, band;
    bool yFlag = false;
    std::vector<FixedDimension> dimensions;

    // The definition's variable text: "name = <registration>".
    std::u16string VariableText() const;
    // Splits a definition's variable text ("name" or "name = <registration>") into name and registration.
    void SetVariableText(std::u16string_view text);

    static const char16_t* RegistrationName(LONG code);
    // -1 for a text that names no registration.
    static LONG RegistrationCode(std::u16string_view name);

    nlohmann::json ToJson() const;
    // Nothing, with the reason in *error, when the object lacks a member or a member has the wrong type.
    static std::optional<RasterConnectionRecord> FromJson(const nlohmann::json& json, std::string* error);
};
