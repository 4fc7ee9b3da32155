#include "module/layer_tools/DimensionSelection.h"

#include <charconv>
#include <cmath>

#include "module/layer_tools/DimensionValueIndex.h"
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/GPMakeNetCDFTableView.h"
#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"
#include "module/layer_tools/GPSelectByDimension.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/netcdf/NameLookup.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/Variant.h"

namespace {

BString CellText(DimensionValueTable* table, LONG row, LONG column, ComPtr<IGPValue>* cell) {
    BString text;
    if (SUCCEEDED(table->GetValue(row, column, cell->Put())) && *cell) (*cell)->GetAsText(&text);
    return text;
}

// A whole number in decimal, with an optional sign and blanks around it: the only index text a row may hold.
bool IsWholeNumber(const BString& text, LONG* value) {
    String trimmed(text);
    trimmed.Trim();
    std::u16string_view digits = trimmed.View();
    if (!digits.empty() && (digits[0] == u'-' || digits[0] == u'+')) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 10) return false;
    for (char16_t c : digits)
        if (c < u'0' || c > u'9') return false;
    const long long parsed = std::stoll(String(digits).Utf8());
    if (parsed > 0x7FFFFFFFLL) return false;
    *value = trimmed.AsLong();
    return true;
}

// An index outside the dimension is refused here, before any read could be asked for it.
bool IndexInRange(INetCDFWorkspace* workspace, const BString& dimension, const BString& text) {
    LONG index = 0, size = 0;
    if (!IsWholeNumber(text, &index)) return false;
    if (FAILED(workspace->GetDimensionSize(dimension, &size))) return true;  // the dimension test decides
    return index >= 0 && index < size;
}

std::vector<std::string> Utf8Texts(IStringArray* list) {
    std::vector<std::string> texts;
    LONG count = 0;
    if (list) list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString text;
        if (SUCCEEDED(list->GetElement(i, &text))) texts.push_back(text.Utf8());
    }
    return texts;
}

std::vector<std::string> CodeTexts(ICodedValueDomain* domain) {
    std::vector<std::string> texts;
    LONG count = 0;
    if (domain) domain->GetCodeCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString text;
        if (SUCCEEDED(domain->GetCode(i, &text))) texts.push_back(text.Utf8());
    }
    return texts;
}

std::u16string Wide(const std::string& text) {
    return BString::FromUtf8(text).Str();
}

// "inf", "-inf", "nan" and the like: texts that read as numbers but are no position along a dimension.
bool IsNonFiniteNumber(const BString& text) {
    String trimmed(text);
    trimmed.Trim();
    const std::string narrow = trimmed.Utf8();
    double value = 0;
    const char* first = narrow.data() + (!narrow.empty() && narrow[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, narrow.data() + narrow.size(), value);
    return result.ec == std::errc() && result.ptr == narrow.data() + narrow.size() && !std::isfinite(value);
}

// The row's dimension as the file spells it, or why the row cannot fix it. `names`: the dimensions a row may
// fix; `variableDimensions`: all of the variable's.
std::u16string ResolveRowDimension(const BString& d, ICodedValueDomain* names,
                                   IStringArray* variableDimensions, INetCDFWorkspace* workspace,
                                   BString& resolved) {
    if (d.IsEmpty()) return u"no dimension given";
    const std::string wanted = d.Utf8();
    const NameLookup::Match own = NameLookup::Find(CodeTexts(names), wanted);
    if (own.Found()) {
        resolved = BString::FromUtf8(own.name);
        return {};
    }
    if (own.Ambiguous()) return Wide(own.Refusal("dimension", wanted));
    const NameLookup::Match ofVariable = NameLookup::Find(Utf8Texts(variableDimensions), wanted);
    if (ofVariable.Found()) return Wide(ofVariable.name) + u" is the x, y or band dimension of the layer";
    ComPtr<IStringArray> fileDimensions;
    workspace->GetDimensions(fileDimensions.Put());
    const NameLookup::Match ofFile = NameLookup::Find(Utf8Texts(fileDimensions.Get()), wanted);
    if (ofFile.Found()) return u"the variable has no dimension " + Wide(ofFile.name) + u" (the file has one)";
    return u"the variable has no dimension " + d.Str();
}

// Why the row's value text cannot fix dimension d; empty when it can, or when only the host can tell (a
// text with inline variables).
std::u16string TestRowValue(const BString& d, const BString& v, IGPValue* valueCell, bool byIndex,
                            INetCDFWorkspace* workspace) {
    if (v.IsEmpty()) return u"no value given";
    if (ContainsInlineVariables(v)) return {};
    if (byIndex) {
        if (IndexInRange(workspace, d, v)) return {};
        LONG size = 0;
        workspace->GetDimensionSize(d, &size);
        return v.Str() + u" is not an index of " + d.Str() + u" (0 to " + Wide(std::to_string(size - 1)) +
               u")";
    }
    if (DimensionValueExists(valueCell, d.Get(), workspace)) return {};
    if (IsNonFiniteNumber(v)) return v.Str() + u" is not a value of " + d.Str();
    return d.Str() + u" has no value " + v.Str();
}

// The end value of a row of the three-column form: a value (or index) of the dimension as the start is, and
// not before the start.
std::u16string TestRowEnd(const BString& d, const BString& start, DimensionValueTable* table, LONG row,
                          bool byIndex, INetCDFWorkspace* workspace) {
    ComPtr<IGPValue> endCell;
    const BString end = CellText(table, row, 2, &endCell);
    if (end.IsEmpty()) return u"no end value given";
    std::u16string refusal = TestRowValue(d, end, endCell.Get(), byIndex, workspace);
    if (!refusal.empty() || ContainsInlineVariables(start) || ContainsInlineVariables(end)) return refusal;
    LONG first = 0, last = 0;
    if (byIndex) {
        IsWholeNumber(start, &first);
        IsWholeNumber(end, &last);
    } else {
        first = DimensionValuePosition(workspace, d, start);
        last = DimensionValuePosition(workspace, d, end);
    }
    if (first <= last) return {};
    return u"the start " + start.Str() + u" lies after the end " + end.Str() + u" on " + d.Str();
}

// Writes the file's spelling into the table's dimension cell, so that it is what the parameter keeps.
void PutFileSpelling(IGPValue* cell, const BString& d, const BString& resolved) {
    if (d.View() == resolved.View()) return;
    if (auto text = ComPtr<IGPString>::QueryFrom(cell)) text->SetValue(resolved);
}

// What the strict row test makes of one row before its value is tested.
struct RowState {
    BString dimension;       // as the file spells it, once resolved
    std::u16string refusal;  // why the row cannot fix a dimension; empty when it can
    bool repeated = false;   // a later row fixes the same dimension: this one goes
};

// Resolves every row's dimension (written back into the table as the file spells it) and marks the earlier
// of two rows that fix the same dimension. Rows are compared by the dimension they resolve to, so two
// dimensions that differ only in case keep a row each.
std::vector<RowState> ResolveRows(DimensionValueTable* table, ICodedValueDomain* names,
                                  IStringArray* variableDimensions, INetCDFWorkspace* workspace) {
    LONG rows = 0;
    table->GetRowCount(&rows);
    std::vector<RowState> states(static_cast<size_t>(rows));
    for (LONG r = 0; r < rows; ++r) {
        ComPtr<IGPValue> cell;
        const BString d = CellText(table, r, 0, &cell);
        RowState& state = states[static_cast<size_t>(r)];
        state.refusal = ResolveRowDimension(d, names, variableDimensions, workspace, state.dimension);
        if (state.refusal.empty()) PutFileSpelling(cell.Get(), d, state.dimension);
    }
    for (size_t r = 0; r < states.size(); ++r)
        for (size_t later = r + 1; later < states.size() && !states[r].repeated; ++later)
            states[r].repeated = states[r].refusal.empty() && states[later].refusal.empty() &&
                                 states[r].dimension.View() == states[later].dimension.View();
    return states;
}

void RemoveRepeatedRows(DimensionValueTable* table, const std::vector<RowState>& states) {
    for (size_t r = states.size(); r-- > 0;)
        if (states[r].repeated) table->RemoveRow(static_cast<LONG>(r));
}

// The table as the rules read it: every row for the strict test, which thins repeated rows itself by the
// dimension they name; thinned by the texts of their dimension cells for the others.
ComPtr<DimensionValueTable> ReadRows(const DimensionSelectionRules& rules, IArray* values,
                                     ComPtr<IGPValue>* tableValue) {
    if (rules.test == DimensionRowTest::Strict)
        GPFunctionBase::UnpackGPValue(values, rules.tableIndex, tableValue->Put());
    else
        UnpackGPValueUnique(values, rules.tableIndex, tableValue->Put(), nullptr);
    return ComPtr<DimensionValueTable>::QueryFrom(*tableValue);
}

bool HasCodes(ICodedValueDomain* names) {
    LONG count = 0;
    return names && SUCCEEDED(names->GetCodeCount(&count)) && count > 0;
}

HRESULT AddRowDomain(ICompositeDomain* rows, const BString& list) {
    ComPtr<ICodedValueDomain> domain;
    HRESULT hr = AfCreateInstance(CLSID_CodedValueDomain, domain.Put());
    if (FAILED(hr)) return hr;
    domain->AddStringCodes(list, list, nullptr);
    auto asDomain = ComPtr<IGPDomain>::QueryFrom(domain);
    return rows->AddDomain(asDomain.Get());
}

HRESULT PutTableDomain(const DimensionSelectionRules& rules, IArray* values, ICodedValueDomain* names,
                       ICompositeDomain* rows) {
    ComPtr<ICompositeDomain> table;
    HRESULT hr = AfCreateInstance(CLSID_CompositeDomain, table.Put());
    if (FAILED(hr)) return hr;
    const bool filled = HasCodes(names);
    if (filled) {
        table->AddDomain(ComPtr<IGPDomain>::QueryFrom(names).Get());
        for (int i = 0; i < rules.rowDomainCopies; ++i)
            table->AddDomain(ComPtr<IGPDomain>::QueryFrom(rows).Get());
    }
    if (rules.domainOnlyWithNames && !filled) return S_OK;
    return GPFunctionBase::PutDomain(values, rules.tableIndex, ComPtr<IGPDomain>::QueryFrom(table).Get());
}

void AddMessageWithTexts(LONG number, const OLECHAR* a, const OLECHAR* b, IGPMessages* messages) {
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddMessageWithTexts(GPMessageError, number, a, b, messages);
}

}  // namespace

// Per tool: the positions of the table, method and row-dimension parameters, the columns, the row test, and
// how the table and its domain are read and written.
const DimensionSelectionRules kRasterLayerSelection = {
    .tool = GPMakeNetCDFRasterLayer::Identity.toolName,
    .tableIndex = GPMakeNetCDFRasterLayer::kDimensionValues,
    .methodIndex = GPMakeNetCDFRasterLayer::kValueSelectionMethod,
    .rowDimensionIndex = -1,
    .columns = {{vorn::kStrDimension, 200}, {vorn::kStrValue, 100}},
    .columnCount = 2,
    .test = DimensionRowTest::Strict,
    .writeTableBack = true,
    .domainOnlyWithNames = false,
    .rowDomainCopies = 1,
};
const DimensionSelectionRules kFeatureLayerSelection = {
    .tool = GPMakeNetCDFFeatureLayer::Identity.toolName,
    .tableIndex = GPMakeNetCDFFeatureLayer::kDimensionValues,
    .methodIndex = GPMakeNetCDFFeatureLayer::kValueSelectionMethod,
    .rowDimensionIndex = GPMakeNetCDFFeatureLayer::kRowDimensions,
    .columns = {{vorn::kStrDimension, 200}, {vorn::kStrValue, 100}},
    .columnCount = 2,
    .test = DimensionRowTest::RowDimension,
    .writeTableBack = true,
    .domainOnlyWithNames = false,
    .rowDomainCopies = 1,
};
const DimensionSelectionRules kTableViewSelection = {
    .tool = GPMakeNetCDFTableView::Identity.toolName,
    .tableIndex = GPMakeNetCDFTableView::kDimensionValues,
    .methodIndex = GPMakeNetCDFTableView::kValueSelectionMethod,
    .rowDimensionIndex = GPMakeNetCDFTableView::kRowDimensions,
    .columns = {{vorn::kStrDimension, 70}, {vorn::kStrValue, 70}},
    .columnCount = 2,
    .test = DimensionRowTest::RowDimension,
    .writeTableBack = false,
    .domainOnlyWithNames = true,
    .rowDomainCopies = 1,
};
const DimensionSelectionRules kOpenDapSelection = {
    .tool = GPMakeOPeNDAPRasterLayer::Identity.toolName,
    .tableIndex = GPMakeOPeNDAPRasterLayer::kDimensionValues,
    .methodIndex = GPMakeOPeNDAPRasterLayer::kValueSelectionMethod,
    .rowDimensionIndex = -1,
    .columns = {{vorn::kStrRangeDimension, 60}, {vorn::kStrStartValue, 50}, {vorn::kStrEndValue, 50}},
    .columnCount = 3,
    .test = DimensionRowTest::Strict,
    .writeTableBack = true,
    .domainOnlyWithNames = false,
    .rowDomainCopies = 2,
};
const DimensionSelectionRules kSelectByDimensionSelection = {
    .tool = GPSelectByDimension::Identity.toolName,
    .tableIndex = GPSelectByDimension::kDimensionValues,
    .methodIndex = GPSelectByDimension::kValueSelectionMethod,
    .rowDimensionIndex = -1,
    .columns = {{vorn::kStrDimension, 200}, {vorn::kStrValue, 100}},
    .columnCount = 2,
    .test = DimensionRowTest::Strict,
    .writeTableBack = true,
    .domainOnlyWithNames = false,
    .rowDomainCopies = 1,
};

bool SelectsByIndex(IArray* values, const DimensionSelectionRules& rules) {
    BString method;
    GPFunctionBase::GetBSTRValue(values, rules.methodIndex, &method);
    return method.CompareNoCase(u"BY_INDEX") == 0;
}

HRESULT GetDimensionCandidates(INetCDFWorkspace* workspace, INetCDFHelper* helper, const BString& dimension,
                               bool byIndex, BSTR* list) {
    if (workspace == nullptr || helper == nullptr || list == nullptr) return E_POINTER;
    BString other;
    if (!byIndex) return helper->GetDimensionValueList(workspace, dimension, BString(u", "), list, &other);
    LONG size = 0;
    workspace->GetDimensionSize(dimension, &size);
    return helper->GetDimensionIndexList(0, size - 1, BString(u", "), list, &other);
}

HRESULT ValidateDimensionRows(const DimensionSelectionRules& rules, IArray* values, IGPMessages* messages,
                              INetCDFWorkspace* workspace, INetCDFHelper* helper, ICodedValueDomain* names,
                              IStringArray* variableDimensions, IGPValue* rowDimensions,
                              DimensionValueLists* lists) {
    if (workspace == nullptr || helper == nullptr) return E_POINTER;
    const bool byIndex = SelectsByIndex(values, rules);
    ComPtr<ICompositeDomain> rowDomains;
    HRESULT hr = AfCreateInstance(CLSID_CompositeDomain, rowDomains.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IGPValue> tableValue;
    auto table = ReadRows(rules, values, &tableValue);
    if (!table) return E_FAIL;

    LONG rows = 0;
    table->GetRowCount(&rows);
    std::vector<RowState> states(static_cast<size_t>(rows));
    if (rules.test == DimensionRowTest::Strict)
        states = ResolveRows(table.Get(), names, variableDimensions, workspace);
    if (lists) lists->clear();
    bool conflict = false;
    std::vector<std::u16string> refusals;
    for (LONG r = 0; r < rows; ++r) {
        const RowState& state = states[static_cast<size_t>(r)];
        if (state.repeated) continue;
        if (lists) lists->emplace_back();
        ComPtr<IGPValue> dimensionCell, valueCell;
        const BString d = rules.test == DimensionRowTest::Strict
                              ? state.dimension
                              : CellText(table.Get(), r, 0, &dimensionCell);
        const BString v = CellText(table.Get(), r, 1, &valueCell);
        std::u16string refusal = state.refusal;
        if (rules.test == DimensionRowTest::Strict) {
            if (refusal.empty()) refusal = TestRowValue(d, v, valueCell.Get(), byIndex, workspace);
            if (refusal.empty() && rules.columnCount == 3)
                refusal = TestRowEnd(d, v, table.Get(), r, byIndex, workspace);
        } else if (GPValueListContains(dimensionCell.Get(), rowDimensions)) {
            conflict = true;
            continue;
        } else if (!NameLookup::Find(CodeTexts(names), d.Utf8()).Found()) {
            // A dimension the variables lack would be refused at execution; say so now.
            refusal = u"the variables have no dimension " + d.Str();
        } else if (!v.IsEmpty() && !ContainsInlineVariables(v)) {
            // An index outside the dimension, or a value it lacks, is refused here as by the strict tools:
            // execution would refuse it, and no read is ever made with it.
            refusal = TestRowValue(d, v, valueCell.Get(), byIndex, workspace);
        }
        if (!refusal.empty()) {
            refusals.push_back(u"row " + Wide(std::to_string(r + 1)) + u": " + refusal);
            continue;
        }
        BString list;
        GetDimensionCandidates(workspace, helper, d, byIndex, &list);
        AddRowDomain(rowDomains.Get(), list);
        if (lists) SplitDelimitedList(list, u",", lists->back());
    }
    RemoveRepeatedRows(table.Get(), states);

    PutTableDomain(rules, values, names, rowDomains.Get());
    if (rules.writeTableBack) GPFunctionBase::PackGPValue(tableValue.Get(), values, rules.tableIndex);
    if (rules.test == DimensionRowTest::RowDimension) {
        if (conflict) {
            AddMessageWithTexts(vorn::kMsgDimensionInBothParameters, u"Row Dimensions", u"Dimension Values",
                                messages);
        } else {
            ClearParameterMessage(values, rules.rowDimensionIndex, messages);
            ClearParameterMessage(values, rules.tableIndex, messages);
        }
    } else if (refusals.empty()) {
        ClearParameterMessage(values, rules.tableIndex, messages);
    }
    if (!refusals.empty()) {
        GPFunctionBase::ReplaceBadParameter(messages, rules.tableIndex, GPMessageError,
                                            vorn::kMsgDimensionRowNotFound, nullptr);
        for (const std::u16string& refusal : refusals)
            AddMessageWithTexts(vorn::kMsgDimensionRowRefused, refusal.c_str(), nullptr, messages);
    }
    return S_OK;
}

HRESULT ApplyDimensionRows(DimensionValueTable* table, bool byIndex, INetCDFWorkspace* workspace,
                           INetCDFHelper* helper, IDimensionValueSetter* setter, IGPMessages* messages) {
    if (table == nullptr || workspace == nullptr || helper == nullptr || setter == nullptr) return E_POINTER;
    LONG rows = 0;
    table->GetRowCount(&rows);
    for (LONG r = 0; r < rows; ++r) {
        ComPtr<IGPValue> dimensionCell, valueCell;
        const BString d = CellText(table, r, 0, &dimensionCell);
        const BString v = CellText(table, r, 1, &valueCell);
        if (v.IsEmpty()) continue;
        HRESULT hr = S_OK;
        std::u16string reason;
        ForgetDataSourceReason();
        if (byIndex) {
            LONG index = 0;
            hr = IsWholeNumber(v, &index) ? setter->SetIndex(d, index) : E_INVALIDARG;
            if (FAILED(hr) && !IsWholeNumber(v, &index))
                reason = u"\"" + v.Str() + u"\" is not an index of dimension \"" + d.Str() + u"\"";
        } else {
            Variant units;
            workspace->GetAttribute(d, BString(u"units"), 0, units.Put());
            Variant value(v);
            // A time value goes in as a date when the text reads as one. A text that does not (a raw time
            // number, a day that only the file's calendar has) goes in as the text itself, which the data
            // source matches as validation did: skipping it would silently show another slice than the one
            // asked for.
            if (units.Type() == VT_BSTR && helper->IsTimeUnits(units.Get().bstrVal) == S_OK) {
                Variant date(v);
                if (SUCCEEDED(date.ChangeType(VT_DATE))) value = date;
            }
            hr = setter->SetValue(d, value.Get());
        }
        if (FAILED(hr)) {
            ComPtr<IGPMessageService> service;
            if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
                service->AddMessage(GPMessageError, vorn::kMsgDimensionRowNotFound, messages);
            // The data source says which value or index was wrong, and the range an index must lie in.
            AddReasonMessage(reason.empty() ? TakeDataSourceReason() : reason, messages);
            return hr;
        }
    }
    return S_OK;
}
