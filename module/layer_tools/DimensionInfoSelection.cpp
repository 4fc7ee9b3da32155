/*
 * Reads a two-column table of dimension names and values and finds the slice each row asks for.
 * Validation and execution both judge a row through ReadRow, so they refuse the same rows for the
 * same reasons. Validation goes on through all rows, collects the refusals and offers candidate
 * values; execution stops at the first refusal. An accepted row becomes a filter range, or a time
 * extent when it names the standard time dimension.
 */
#include "module/layer_tools/DimensionInfoSelection.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "module/layer_tools/GPSelectByDimension.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/carto/IDimensionFilter.h"
#include "platform/com/IErrorInfo.h"
#include "platform/com/SafeArray.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/runtime/ClassTable.h"

namespace {

using Tool = GPSelectByDimension;

// Copies the numbers out while the array is locked, because the data pointer is valid only until
// SafeArrayUnaccessData. A variant of another type, or a failed access, gives an empty vector,
// which ReadSlices reports as having no slices.
std::vector<double> Doubles(const VARIANT& array) {
    std::vector<double> out;
    void* data = nullptr;
    if (array.vt != (VT_ARRAY | VT_R8) || FAILED(SafeArrayAccessData(array.parray, &data))) return out;
    const double* first = static_cast<const double*>(data);
    out.assign(first, first + SafeArrayElementCount(array.parray));
    SafeArrayUnaccessData(array.parray);
    return out;
}

struct Slices {
    std::vector<double> starts, ends;
};

bool ReadSlices(IDimensionInfo* info, const BString& dimension, Slices* slices) {
    VARIANT starts, ends;
    if (FAILED(info->GetSlices(dimension, &starts, &ends))) return false;
    slices->starts = Doubles(starts);
    slices->ends = Doubles(ends);
    VariantClear(&starts);
    VariantClear(&ends);
    // Starts and ends are paired by position and later read with one shared index, so vectors of
    // different lengths are refused.
    return !slices->starts.empty() && slices->starts.size() == slices->ends.size();
}

// A whole number in decimal with an optional sign: the only index text a row may hold.
std::optional<LONG> WholeNumber(const BString& text) {
    String trimmed(text);
    trimmed.Trim();
    std::u16string_view digits = trimmed.View();
    const bool negative = !digits.empty() && digits[0] == u'-';
    if (!digits.empty() && (digits[0] == u'-' || digits[0] == u'+')) digits.remove_prefix(1);
    // Nine digits at most keep the number below 1,000,000,000, which fits a 32-bit LONG. The sign
    // is already removed: "+7" gives 7, and "-3" gives -3, which ReadRow then refuses as out of
    // range.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (char16_t c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    const LONG value = String(digits).AsLong();
    return negative ? -value : value;
}

std::u16string ErrorInfoText() {
    ComPtr<IErrorInfo> info;
    BString text;
    // GetErrorInfo hands over the thread's error object and clears it, so the text can be fetched
    // once, right after the call that failed.
    if (GetErrorInfo(0, info.Put()) == S_OK && info && SUCCEEDED(info->GetDescription(&text)))
        return text.Str();
    return {};
}

// One row as the data reads it: its dimension as spelled there, its slices, and the slice it asks for;
// or why it cannot be read.
struct Row {
    BString dimension;
    Slices slices;
    LONG slice = -1;
    std::u16string refusal;
};

Row Refused(BString dimension, std::u16string why) {
    Row row;
    row.dimension = std::move(dimension);
    row.refusal = std::move(why);
    return row;
}

// Checks the dimension, then its slices, then the value. A refusal made after the dimension was
// found keeps its name, so that validation can still correct the spelling and offer candidates for
// that row. When refusal is empty, slice is a valid index into both slice vectors.
Row ReadRow(IDimensionInfo* info, const BString& d, const BString& v, bool byIndex) {
    Row row;
    if (d.IsEmpty()) return Refused({}, u"no dimension given");
    if (info->FindDimension(d, &row.dimension) != S_OK)
        return Refused({}, u"the layer has no dimension " + d.Str());
    if (!ReadSlices(info, row.dimension, &row.slices))
        return Refused(row.dimension, u"dimension " + row.dimension.Str() + u" has no slices");
    if (v.IsEmpty()) return Refused(row.dimension, u"no value given");
    const LONG count = static_cast<LONG>(row.slices.starts.size());
    if (byIndex) {
        const std::optional<LONG> index = WholeNumber(v);
        // With 4 slices, 0 to 3 are accepted, while 4, -1 and "1.5" are refused.
        if (!index || *index < 0 || *index >= count)
            row.refusal = v.Str() + u" is not an index of " + row.dimension.Str() + u" (0 to " +
                          String().Format(u"%d", static_cast<int>(count - 1)).Str() + u")";
        else
            row.slice = *index;
        return row;
    }
    double value = 0;
    if (FAILED(info->TextToValue(row.dimension, v, &value))) {
        // The explanation left by the failed conversion is preferred; the general text is used
        // only when there is none.
        const std::u16string reason = ErrorInfoText();
        row.refusal = reason.empty() ? u"\"" + v.Str() + u"\" is no value of " + row.dimension.Str() : reason;
        return row;
    }
    row.slice = NearestSlice(row.slices.starts, row.slices.ends, value);
    if (row.slice < 0) row.refusal = u"no slice of " + row.dimension.Str() + u" lies near " + v.Str();
    return row;
}

// A cell that cannot be read gives empty text, which ReadRow refuses as a missing dimension or
// value. The cell itself goes back through the last argument so that the caller can write to it.
BString CellText(DimensionValueTable* table, LONG row, LONG column, ComPtr<IGPValue>* cell) {
    BString text;
    if (SUCCEEDED(table->GetValue(row, column, cell->Put())) && *cell) (*cell)->GetAsText(&text);
    return text;
}

// The row's candidate texts joined with ", ": its indexes, or the texts of its distinct slice starts.
BString Candidates(IDimensionInfo* info, const Row& row, bool byIndex) {
    const LONG count = static_cast<LONG>(row.slices.starts.size());
    // Beyond this limit the row gets an empty list instead of a very long one.
    if (count > kMostCandidates) return BString(u"");
    String list;
    // By value, a start equal to the one before it is skipped: starts 0, 0, 5 give two texts. Only
    // neighbours are compared. By index nothing is skipped, since each index selects a slice of
    // its own.
    for (LONG i = 0; i < count; ++i) {
        BString text;
        if (byIndex)
            text = BString(String().Format(u"%d", static_cast<int>(i)).View());
        else if (i > 0 && row.slices.starts[i] == row.slices.starts[i - 1])
            continue;
        else
            info->ValueToText(row.dimension, row.slices.starts[i], &text);
        if (!list.IsEmpty()) list += u", ";
        list += text.View();
    }
    return list.ToBString();
}

ComPtr<ICodedValueDomain> NewCodedDomain() {
    ComPtr<ICodedValueDomain> domain;
    AfCreateInstance(CLSID_CodedValueDomain, domain.Put());
    return domain;
}

void AddRowMessage(LONG number, const std::u16string& text, IGPMessages* messages) {
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddMessageWithTexts(GPMessageError, number, text.c_str(), nullptr, messages);
}

// Builds the domain of the whole table: the first column offers the dimensions that no row has
// named yet, the second takes the domains gathered row by row.
HRESULT PutDomains(IArray* values, IDimensionInfo* info, ICompositeDomain* rows,
                   const std::vector<BString>& named) {
    auto names = NewCodedDomain();
    ComPtr<ICompositeDomain> table;
    if (!names || FAILED(AfCreateInstance(CLSID_CompositeDomain, table.Put()))) return E_FAIL;
    LONG count = 0;
    info->GetDimensionCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString name;
        if (FAILED(info->GetDimensionName(i, &name))) continue;
        bool taken = false;
        // Compared with the names FindDimension returned, not with the text typed into the rows.
        for (const BString& n : named) taken = taken || n.View() == name.View();
        if (!taken) names->AddStringCode(name, name);
    }
    table->AddDomain(ComPtr<IGPDomain>::QueryFrom(names).Get());
    table->AddDomain(ComPtr<IGPDomain>::QueryFrom(rows).Get());
    return GPFunctionBase::PutDomain(values, Tool::kDimensionValues,
                                     ComPtr<IGPDomain>::QueryFrom(table).Get());
}

// Needs an accepted row: slice is used as an index unchecked, and a refused row still has -1.
HRESULT AddFilter(IDimensionFilterList* list, const Row& row) {
    ComPtr<IDimensionFilter> filter;
    HRESULT hr = AfCreateInstance(CLSID_DimensionFilter, filter.Put());
    if (FAILED(hr)) return hr;
    filter->PutDimensionName(row.dimension);
    filter->PutRange(row.slices.starts[row.slice], row.slices.ends[row.slice]);
    return list->Add(filter.Get());
}

}  // namespace

// Scores each slice by the sum of the distances from the value to its start and its end. For
// slices 0 to 10 and 10 to 20, the value 12 scores 14 and 10, so index 1 is chosen. The value 10
// scores 10 for both, and the strict comparison keeps the earlier index 0.
LONG NearestSlice(const std::vector<double>& starts, const std::vector<double>& ends, double value) {
    LONG chosen = -1;
    double best = std::numeric_limits<double>::infinity();
    const std::size_t count = std::min(starts.size(), ends.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double distance = std::fabs(value - ends[i]) + std::fabs(value - starts[i]);
        // A NaN distance never compares as less, so a NaN value returns -1, as empty vectors do.
        if (distance < best) {
            best = distance;
            chosen = static_cast<LONG>(i);
        }
    }
    return chosen;
}

// Refused rows are reported through messages while the result stays S_OK; a failure code means
// that the check itself could not be made.
HRESULT ValidateDimensionInfoRows(IArray* values, IGPMessages* messages, IDimensionInfo* info) {
    if (info == nullptr) return E_POINTER;
    ComPtr<IGPValue> tableValue;
    UnpackGPValueUnique(values, Tool::kDimensionValues, tableValue.Put(), nullptr);
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    if (!table) return E_FAIL;
    const bool byIndex = SelectsByIndex(values, kSelectByDimensionSelection);
    ComPtr<ICompositeDomain> rowDomains;
    HRESULT hr = AfCreateInstance(CLSID_CompositeDomain, rowDomains.Put());
    if (FAILED(hr)) return hr;
    LONG rows = 0;
    table->GetRowCount(&rows);
    std::vector<std::u16string> refusals;
    std::vector<BString> named;
    for (LONG r = 0; r < rows; ++r) {
        ComPtr<IGPValue> dimensionCell, valueCell;
        const BString d = CellText(table.Get(), r, 0, &dimensionCell);
        const BString v = CellText(table.Get(), r, 1, &valueCell);
        const Row row = ReadRow(info, d, v, byIndex);
        if (!row.dimension.IsEmpty()) {
            named.push_back(row.dimension);
            // Replaces the typed name in the cell with the spelling the data uses.
            if (auto text = ComPtr<IGPString>::QueryFrom(dimensionCell)) text->SetValue(row.dimension);
            auto domain = NewCodedDomain();
            const BString list = Candidates(info, row, byIndex);
            if (domain) domain->AddStringCodes(list, list, nullptr);
            rowDomains->AddDomain(ComPtr<IGPDomain>::QueryFrom(domain).Get());
        }
        // Rows are numbered from 1 for the user: r = 0 is reported as "row 1".
        if (!row.refusal.empty())
            refusals.push_back(u"row " + String().Format(u"%d", static_cast<int>(r + 1)).Str() + u": " +
                               row.refusal);
    }
    PutDomains(values, info, rowDomains.Get(), named);
    // The cells may have been rewritten above, so the table is put back into its parameter.
    GPFunctionBase::PackGPValue(tableValue.Get(), values, Tool::kDimensionValues);
    if (refusals.empty()) {
        ClearParameterMessage(values, Tool::kDimensionValues, messages);
        return S_OK;
    }
    // One general message marks the parameter, and each refused row then adds its own reason.
    GPFunctionBase::ReplaceBadParameter(messages, Tool::kDimensionValues, GPMessageError,
                                        vorn::kMsgDimensionRowNotFound, nullptr);
    for (const std::u16string& refusal : refusals)
        AddRowMessage(vorn::kMsgDimensionRowRefused, refusal, messages);
    return S_OK;
}

// Writes filters only after every row has been accepted, but timeDefinition as soon as a time row
// is read, so a failing call can leave timeDefinition set.
HRESULT MakeDimensionInfoSelection(IArray* values, IDimensionInfo* info, IGPMessages* messages,
                                   ComPtr<IUnknown>* filters, ComPtr<IUnknown>* timeDefinition) {
    ComPtr<IGPValue> tableValue;
    HRESULT hr = GPFunctionBase::UnpackGPValue(values, Tool::kDimensionValues, tableValue.Put());
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    if (FAILED(hr) || !table) return FAILED(hr) ? hr : E_FAIL;
    const bool byIndex = SelectsByIndex(values, kSelectByDimensionSelection);
    BString time;
    info->GetStandardTimeDimension(&time);
    ComPtr<IDimensionFilterList> list;
    LONG rows = 0;
    table->GetRowCount(&rows);
    for (LONG r = 0; r < rows; ++r) {
        ComPtr<IGPValue> dimensionCell, valueCell;
        const Row row = ReadRow(info, CellText(table.Get(), r, 0, &dimensionCell),
                                CellText(table.Get(), r, 1, &valueCell), byIndex);
        if (!row.refusal.empty()) {
            ComPtr<IGPMessageService> service;
            if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
                service->AddMessage(GPMessageError, vorn::kMsgDimensionRowNotFound, messages);
            AddReasonMessage(
                u"row " + String().Format(u"%d", static_cast<int>(r + 1)).Str() + u": " + row.refusal,
                messages);
            return E_INVALIDARG;
        }
        // The time dimension goes into a time definition, not into the filter list; a second row
        // naming it replaces the first one's extent. With an empty time name every row becomes a
        // filter.
        if (!time.IsEmpty() && time.View() == row.dimension.View()) {
            ComPtr<ITimeDefinition> definition;
            hr = AfCreateInstance(CLSID_TimeDefinition, definition.Put());
            if (SUCCEEDED(hr))
                hr = definition->PutTimeExtent(row.slices.starts[row.slice], row.slices.ends[row.slice]);
            if (FAILED(hr)) return hr;
            *timeDefinition = ComPtr<IUnknown>::QueryFrom(definition);
            continue;
        }
        // Made at the first row that needs it, so a table with no rows, or with time rows only,
        // leaves filters as the caller passed it.
        if (!list && FAILED(hr = AfCreateInstance(CLSID_DimensionFilterList, list.Put()))) return hr;
        hr = AddFilter(list.Get(), row);
        if (FAILED(hr)) return hr;
    }
    if (list) *filters = ComPtr<IUnknown>::QueryFrom(list);
    return S_OK;
}
