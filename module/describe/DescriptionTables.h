#pragma once
// The table builders of a file description: each adds the columns of one group's table (or, for the groups
// table, of the whole file's) to an empty table, and the rows that make its cells from the model as the table
// is written. The table reads the model: it must not outlive it.

#include "module/describe/DescriptionModel.h"
#include "module/describe/ReportTable.h"

// "Dimension", "Size", "Variables": the group's own dimensions with their lengths and the group's variables
// that use each of them.
void BuildDimensionsTable(const ModelGroup& group, ReportTable& table);
// "Variable", "Data Type", "Dimensions", "Attributes": the group's own variables.
void BuildVariablesTable(const ModelGroup& group, ReportTable& table);
// "Attribute Name", "Attribute Value": the group's own attributes that have values.
void BuildGlobalAttributesTable(const ModelGroup& group, ReportTable& table);
// "Name": the full name of every group of the file, the root included, in the order of the model's listing.
void BuildGroupsTable(const DescriptionModel& model, ReportTable& table);
