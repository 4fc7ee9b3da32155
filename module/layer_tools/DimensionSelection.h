#pragma once
// The dimension selection rules the five layer tools share: the "dimension_values" table and the
// "value_selection_method" keyword, the candidate list of each row, the tests of the rows at validation and
// their application to a layer definition at execution. What differs between the tools is data: one
// DimensionSelectionRules record per tool.

#include <string>
#include <vector>

#include "platform/gp/IArray.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPValue.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/runtime/String.h"

// The "dimension_values" value: rows of a dimension name and a value text (the OPeNDAP tool: a start and an
// end value).
using DimensionValueTable = IValueTable;
// Per table row, the row's candidate texts (empty for a row that got none).
using DimensionValueLists = std::vector<std::vector<std::string>>;

// One row of the OPeNDAP tool's execution: zero-based positions along the dimension, both inclusive.
struct DimensionSelection {
    String dimension;
    LONG startIndex = 0;
    LONG endIndex = 0;
};

enum class DimensionRowTest {
    Strict,        // the row must name a dimension of the names domain; a missing value makes it invalid
    RowDimension,  // the row must not name a row dimension; a missing value only withholds its candidates
};

struct DimensionSelectionRules {
    const OLECHAR* tool;
    LONG tableIndex;
    LONG methodIndex;
    // -1 for the strict tools.
    LONG rowDimensionIndex;
    struct Column {
        unsigned label;
        LONG width;
    };
    Column columns[3];
    int columnCount;
    DimensionRowTest test;
    // Validation writes the table back into the parameter.
    bool writeTableBack;
    // The value-table domain is put only when the names domain has a code (otherwise always).
    bool domainOnlyWithNames;
    // How many times the row-domain composite is added to the value-table domain.
    int rowDomainCopies;
};

extern const DimensionSelectionRules kRasterLayerSelection;
extern const DimensionSelectionRules kFeatureLayerSelection;
extern const DimensionSelectionRules kTableViewSelection;
extern const DimensionSelectionRules kOpenDapSelection;
extern const DimensionSelectionRules kSelectByDimensionSelection;

// True when the method parameter's text is "BY_INDEX" without regard to case.
bool SelectsByIndex(IArray* values, const DimensionSelectionRules& rules);

// The candidate texts of a dimension, joined with ", ": the indexes 0 to size - 1, or the dimension's values.
HRESULT GetDimensionCandidates(INetCDFWorkspace* workspace, INetCDFHelper* helper, const BString& dimension,
                               bool byIndex, BSTR* list);

// Validation of the table rows (after the workspace is open and the names domain built): each row is tested,
// given its candidate domain, the value-table domain is put, the table written back and the row messages
// raised as the rules say. A strict tool refuses a row whose dimension is not one of `names` (with
// `variableDimensions`, all of the variable's, to say why), whose value is empty or not a value (or index)
// of the dimension: kMsgDimensionRowNotFound on the table and one kMsgDimensionRowRefused per row, naming
// the row as the user counts it. Each row's dimension is written back as the file spells it, and of two
// rows that fix the same dimension the earlier is dropped (rows are compared by the dimension they resolve
// to, not by their texts).
// A row-dimension tool refuses a row that names a row dimension (kMsgDimensionInBothParameters), and, as a
// strict tool does, one whose dimension the variables lack or whose value is not a value (or index) of it.
// rowDimensions: the row-dimension parameter's value (row-dimension tools only). lists (may be null)
// receives one candidate list per row. E_FAIL when the table cannot be read as a value table; nothing is
// put then.
HRESULT ValidateDimensionRows(const DimensionSelectionRules& rules, IArray* values, IGPMessages* messages,
                              INetCDFWorkspace* workspace, INetCDFHelper* helper, ICodedValueDomain* names,
                              IStringArray* variableDimensions, IGPValue* rowDimensions,
                              DimensionValueLists* lists);

// Applies the rows of a table to a layer definition: empty value texts are skipped; by index the index is
// set, by value the value (as a date when the dimension's coordinate variable has time units; a value that
// is no date is skipped). A row the definition refuses (a dimension it lacks, an index outside the
// dimension, a value it does not have) stops with that failure and kMsgDimensionRowNotFound, so that no
// dataset is made from a selection the user did not ask for.
HRESULT ApplyDimensionRows(DimensionValueTable* table, bool byIndex, INetCDFWorkspace* workspace,
                           INetCDFHelper* helper, IDimensionValueSetter* setter, IGPMessages* messages);
