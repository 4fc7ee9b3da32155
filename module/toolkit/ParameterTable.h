#pragma once
// Parameter lists of the tools, declared as one table per tool in the order of the tool's parameters.

#include <initializer_list>

#include "platform/gp/IArray.h"
#include "platform/gp/IUID.h"
#include "platform/runtime/ClassTable.h"

struct ToolParameter {
    const OLECHAR* name;
    unsigned label;  // module string number
    LONG direction;  // GPParameterDirection
    LONG kind;       // GPParameterType
    CLSID dataType;
    CLSID value;
    const OLECHAR* defaultText;  // null: an empty value
    // File extensions (a file parameter) or codes (a coded-value domain); none: no domain.
    std::initializer_list<const OLECHAR*> extensions;
    std::initializer_list<const OLECHAR*> codes;
    // Column labels and widths of a value-table parameter (two string columns).
    std::initializer_list<std::pair<unsigned, LONG>> columns;
    // The control identifier record of an output parameter.
    const UIDRecord* control;
};

// A new parameter array from the table.
HRESULT BuildToolParameters(std::initializer_list<ToolParameter> table, IArray** parameters);
