#include "module/layer_tools/DimensionSelection.h"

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
    .readWithNamesDomain = true,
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
    .readWithNamesDomain = false,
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
    .readWithNamesDomain = false,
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
    .readWithNamesDomain = true,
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
    .readWithNamesDomain = false,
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
                              IGPValue* rowDimensions, DimensionValueLists* lists) {
    if (workspace == nullptr || helper == nullptr) return E_POINTER;
    const bool byIndex = SelectsByIndex(values, rules);
    ComPtr<ICompositeDomain> rowDomains;
    HRESULT hr = AfCreateInstance(CLSID_CompositeDomain, rowDomains.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IGPValue> tableValue;
    UnpackGPValueUnique(values, rules.tableIndex, tableValue.Put(),
                        rules.readWithNamesDomain ? names : nullptr);
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    if (!table) return E_FAIL;

    LONG rows = 0;
    table->GetRowCount(&rows);
    if (lists) lists->assign(rows, {});
    bool invalid = false, conflict = false;
    for (LONG r = 0; r < rows; ++r) {
        ComPtr<IGPValue> dimensionCell, valueCell;
        const BString d = CellText(table.Get(), r, 0, &dimensionCell);
        const BString v = CellText(table.Get(), r, 1, &valueCell);
        if (rules.test == DimensionRowTest::Strict) {
            BString name;
            if (names) names->FindName(dimensionCell.Get(), &name);
            if (name.IsEmpty()) {
                invalid = true;
                continue;
            }
        } else if (rules.test == DimensionRowTest::RowDimension &&
                   GPValueListContains(dimensionCell.Get(), rowDimensions)) {
            conflict = true;
            continue;
        }
        if (!v.IsEmpty() && !ContainsInlineVariables(v)) {
            if (byIndex && !IndexInRange(workspace, d, v)) {
                invalid = true;
                continue;
            }
            if (!byIndex && !DimensionValueExists(valueCell.Get(), d, workspace)) {
                invalid = invalid || rules.test == DimensionRowTest::Strict;
                continue;
            }
        }
        BString list;
        GetDimensionCandidates(workspace, helper, d, byIndex, &list);
        AddRowDomain(rowDomains.Get(), list);
        if (lists) SplitDelimitedList(list, u",", (*lists)[r]);
    }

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
    } else if (!invalid) {
        ClearParameterMessage(values, rules.tableIndex, messages);
    }
    if (invalid)
        GPFunctionBase::ReplaceBadParameter(messages, rules.tableIndex, GPMessageError,
                                            vorn::kMsgDimensionRowNotFound, nullptr);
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
