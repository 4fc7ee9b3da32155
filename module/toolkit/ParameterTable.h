#pragma once
// Parameter lists of the tools, declared as one table per tool in the order of the tool's parameters. A row
// names the fields it sets and leaves the others at their defaults (a required input string):
//
//   {.name = u"in_netCDF_file", .label = vorn::kStrInputNetCDFFile, .dataType = CLSID_FileDataType,
//    .value = CLSID_FileValue, .extensions = {u"nc", u"nc4"}},

#include <initializer_list>
#include <utility>

#include "platform/gp/GpIds.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IUID.h"
#include "platform/runtime/ClassTable.h"

struct ToolParameter {
    const OLECHAR* name = nullptr;
    unsigned label = 0;                    // module string number; none: displayName, else the name, is shown
    const OLECHAR* displayName = nullptr;  // a label the tool gives as it is, not from the string table
    LONG direction = GPParameterDirectionInput;
    LONG kind = GPParameterTypeRequired;
    CLSID dataType = CLSID_StringDataType;
    CLSID value = CLSID_StringValue;
    const OLECHAR* defaultText = nullptr;  // null: an empty value
    // File extensions (a file parameter) or codes (a coded-value domain); none: no domain.
    std::initializer_list<const OLECHAR*> extensions = {};
    std::initializer_list<const OLECHAR*> codes = {};
    // Column labels (module string numbers) and widths of a value-table parameter of string columns.
    std::initializer_list<std::pair<unsigned, LONG>> columns = {};
    // The control identifier record of an output parameter.
    const UIDRecord* control = nullptr;
};

// A new parameter array from the table.
HRESULT BuildToolParameters(std::initializer_list<ToolParameter> table, IArray** parameters);
