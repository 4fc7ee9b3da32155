/*
 * Presents one 2-D slice of a MultidimensionalArray as a single-band raster dataset over COM. Make
 * validates the slice positions and pairs them with the shared array, and the other methods answer
 * from that pair. Positions run parallel to the array's Others(), and Dimension turns a caller's
 * name into an index valid for both. SelectSlices does not alter the raster it is called on: it
 * copies the positions, changes the ones asked for and makes a new raster over the same array.
 * Callers get slice values from GetSlices and pass them back unchanged, because slices are matched
 * by exact value.
 */
#include "platform/features/MultidimensionalRaster.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/carto/IDimensionFilter.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IErrorInfo.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"

namespace features {

namespace {

// Returns the given result unchanged so that callers can write "return Fail(...)". The text
// reaches the client through the COM error object; if that cannot be created, the result still
// goes back without it.
HRESULT Fail(HRESULT result, const std::u16string& text) {
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.Put()))) {
        create->SetSource(u"GDAL multidimensional");
        create->SetDescription(text.c_str());
        SetErrorInfo(0, ComPtr<IErrorInfo>::QueryFrom(create).Get());
    }
    return result;
}

// Copies the numbers into a new one-dimensional array that the VARIANT then owns, so the receiver
// frees it with VariantClear.
HRESULT ToVariant(const std::vector<double>& numbers, VARIANT* out) {
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!numbers.empty()) std::memcpy(data, numbers.data(), numbers.size() * sizeof(double));
    SafeArrayUnaccessData(array);
    // The type is set only once the array is filled, so after a failure the VARIANT is still empty
    // and can be cleared.
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

// The buffer must have room for cells.size() elements of T; ReadBlock checks this before it reads.
template <class T>
void Convert(const std::vector<double>& cells, void* buffer) {
    T* out = static_cast<T*>(buffer);
    for (std::size_t i = 0; i < cells.size(); ++i) out[i] = static_cast<T>(cells[i]);
}

std::u16string Wide(const std::string& text) {
    return TextEncoding::Utf8ToUtf16(text);
}

}  // namespace

// A slice is a single value, so start and end must both equal it exactly. With values 0, 10, 20,
// the range 10 to 10 gives index 1, while 10 to 20 gives nothing. Of duplicate values the first
// wins.
std::optional<std::size_t> FindSlice(const MultidimensionalDimension& dimension, double start, double end) {
    for (std::size_t i = 0; i < dimension.values.size(); ++i)
        if (dimension.values[i] == start && dimension.values[i] == end) return i;
    return std::nullopt;
}

// A time value that does not convert to a date falls through to the number format. Ten significant
// digits are kept, so a float 0.1 widened to double reads 0.1000000015.
std::u16string DimensionValueText(const MultidimensionalDimension& dimension, double value) {
    DateTime date;
    if (dimension.isTime && DateTime::FromAutomationDate(value, &date)) return date.ToText();
    return String().Format(u"%.10g", value).Str();
}

std::optional<double> DimensionTextValue(const MultidimensionalDimension& dimension,
                                         std::u16string_view text) {
    if (dimension.isTime) {
        DateTime date;
        if (DateTime::Parse(text, &date)) return date.ToAutomationDate();
        return std::nullopt;
    }
    // The number is parsed with from_chars, which ignores the locale, so the decimal separator is
    // a point everywhere.
    String trimmed{std::u16string(text)};
    trimmed.Trim();
    const std::string narrow = trimmed.Utf8();
    double value = 0;
    // from_chars does not accept a leading plus sign, so "+5" is parsed from the 5 onwards.
    const char* first = narrow.data() + (!narrow.empty() && narrow[0] == '+' ? 1 : 0);
    const auto parsed = std::from_chars(first, narrow.data() + narrow.size(), value);
    // The whole text has to be consumed, which refuses "12 m". from_chars also reads "inf" and
    // "nan", hence the check for a finite value.
    if (narrow.empty() || parsed.ec != std::errc() || parsed.ptr != narrow.data() + narrow.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

HRESULT MultidimensionalRaster::Make(std::shared_ptr<const MultidimensionalArray> array,
                                     std::vector<std::size_t> positions, IDataset** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    // These checks carry the rest of the class: MultidimensionalArray::Read and GetRecordText
    // index with the positions without testing them again. A dimension with no values has no valid
    // position, so such an array is refused.
    if (!array || positions.size() != array->Others().size()) return E_INVALIDARG;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] >= array->Others()[i].values.size()) return E_INVALIDARG;
    try {
        auto* made = new MultidimensionalRaster;
        made->array_ = std::move(array);
        made->positions_ = std::move(positions);
        *dataset = made;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Find returns a pointer into the vector behind Others(), so subtracting its start gives the
// index, which serves for positions_ too. The index is written only when the name is found.
const MultidimensionalDimension* MultidimensionalRaster::Dimension(const OLECHAR* name,
                                                                   std::size_t* at) const {
    if (name == nullptr) return nullptr;
    const MultidimensionalDimension* d = array_->Find(TextEncoding::Utf16ToUtf8(name));
    if (d && at) *at = static_cast<std::size_t>(d - array_->Others().data());
    return d;
}

HRESULT MultidimensionalRaster::GetSize(LONG* columns, LONG* rows, LONG* bands) {
    if (columns == nullptr || rows == nullptr || bands == nullptr) return E_POINTER;
    *columns = static_cast<LONG>(array_->Columns());
    *rows = static_cast<LONG>(array_->Rows());
    *bands = 1;
    return S_OK;
}

HRESULT MultidimensionalRaster::GetPixelType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = RasterPixelFloat64;
    return S_OK;
}

// Without a no-data value the result is S_FALSE and the value 0. Callers must look at the result,
// since 0 can be a genuine no-data value and S_FALSE passes SUCCEEDED.
HRESULT MultidimensionalRaster::GetNoDataValue(double* value) {
    if (value == nullptr) return E_POINTER;
    *value = array_->NoData().value_or(0);
    return array_->NoData() ? S_OK : S_FALSE;
}

HRESULT MultidimensionalRaster::GetGeoTransform(double transform[6]) {
    if (transform == nullptr) return E_POINTER;
    array_->GeoTransform(transform);
    return S_OK;
}

HRESULT MultidimensionalRaster::GetSpatialReference(BSTR* wkt) {
    return String(array_->SpatialReference()).CopyTo(wkt);
}

// Bands count from 0 here, and 0 is the only one. Cells are read as doubles first and converted
// afterwards, so the caller's buffer stays untouched when the read fails.
HRESULT MultidimensionalRaster::ReadBlock(LONG band, LONG column, LONG row, LONG width, LONG height,
                                          LONG type, void* buffer, ULONG bufferBytes) {
    if (buffer == nullptr) return E_POINTER;
    const LONG columns = static_cast<LONG>(array_->Columns()), rows = static_cast<LONG>(array_->Rows());
    // Comparing with columns - width avoids the overflow that column + width could cause. With 100
    // columns and a width of 30, column 70 is the last one accepted.
    if (band != 0 || column < 0 || row < 0 || width <= 0 || height <= 0 || column > columns - width ||
        row > rows - height)
        return E_INVALIDARG;
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Size 0 marks a pixel type that is not offered. A block of 10 by 10 cells needs 800 bytes as
    // doubles or 400 as floats; a larger buffer is accepted.
    const std::size_t size = type == RasterPixelFloat64 ? 8 : type == RasterPixelFloat32 ? 4 : 0;
    if (size == 0 || bufferBytes < cells * size) return E_INVALIDARG;
    try {
        std::vector<double> read(cells);
        std::string error;
        if (!array_->Read(positions_, static_cast<std::size_t>(column), static_cast<std::size_t>(row),
                          static_cast<std::size_t>(width), static_cast<std::size_t>(height), read.data(),
                          &error))
            return Fail(E_FAIL, Wide(error));
        if (type == RasterPixelFloat64)
            Convert<double>(read, buffer);
        else
            Convert<float>(read, buffer);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT MultidimensionalRaster::GetKind(LONG* kind) {
    if (kind == nullptr) return E_POINTER;
    *kind = 1;
    return S_OK;
}

// The same object is both raster and dataset, so this and the two GetRasterDataset overloads just
// ask it for another interface. Each success adds a reference that the caller releases.
HRESULT MultidimensionalRaster::GetRaster(IRaster** raster) {
    return QueryInterface(IID_IRaster, reinterpret_cast<void**>(raster));
}

HRESULT MultidimensionalRaster::GetRasterDataset(IRasterDatasetA** dataset) {
    return QueryInterface(IID_IRasterDatasetA, reinterpret_cast<void**>(dataset));
}

HRESULT MultidimensionalRaster::GetRasterDataset(IUnknown** dataset) {
    return QueryInterface(IID_IDataset, reinterpret_cast<void**>(dataset));
}

HRESULT MultidimensionalRaster::GetName(BSTR* name) {
    return String(array_->Variable()).CopyTo(name);
}

// S_FALSE counts as success, so callers have to test the pointer for null; GetWorkspace answers
// the same way.
HRESULT MultidimensionalRaster::GetNameObject(IName** name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    return S_FALSE;
}

HRESULT MultidimensionalRaster::GetWorkspace(IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    return S_FALSE;
}

HRESULT MultidimensionalRaster::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = GPDatasetRaster;
    return S_OK;
}

HRESULT MultidimensionalRaster::GetCatalogPath(BSTR* path) {
    return String(array_->Path()).CopyTo(path);
}

HRESULT MultidimensionalRaster::GetDimensionCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(array_->Others().size());
    return S_OK;
}

// The index follows the order of Others(), which leaves out the x and y dimensions.
HRESULT MultidimensionalRaster::GetDimensionName(LONG index, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= array_->Others().size()) return E_INVALIDARG;
    return String(array_->Others()[static_cast<std::size_t>(index)].name).CopyTo(name);
}

// Gives back the spelling used in the data: asking for "TIME" yields "time" if that is the
// dimension's name. An unknown name is S_FALSE here, while the methods that need the dimension
// return E_INVALIDARG.
HRESULT MultidimensionalRaster::FindDimension(const OLECHAR* name, BSTR* spelled) {
    if (spelled == nullptr) return E_POINTER;
    *spelled = nullptr;
    const MultidimensionalDimension* d = Dimension(name);
    if (!d) return S_FALSE;
    return String(d->name).CopyTo(spelled);
}

// Starts and ends hold the same numbers, because each slice is a point and not an interval. Times
// appear as automation dates.
HRESULT MultidimensionalRaster::GetSlices(const OLECHAR* dimension, VARIANT* starts, VARIANT* ends) {
    if (starts == nullptr || ends == nullptr) return E_POINTER;
    const MultidimensionalDimension* d = Dimension(dimension);
    if (!d) return E_INVALIDARG;
    HRESULT hr = ToVariant(d->values, starts);
    if (SUCCEEDED(hr)) hr = ToVariant(d->values, ends);
    // If the second array cannot be made, the first is released so that a failed call leaves the
    // caller nothing to free.
    if (FAILED(hr)) VariantClear(starts);
    return hr;
}

HRESULT MultidimensionalRaster::ValueToText(const OLECHAR* dimension, double value, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    const MultidimensionalDimension* d = Dimension(dimension);
    if (!d) return E_INVALIDARG;
    return String(DimensionValueText(*d, value)).CopyTo(text);
}

// The value is set to 0 before anything can fail. Both kinds of failure leave an error text naming
// the dimension or the text that was refused.
HRESULT MultidimensionalRaster::TextToValue(const OLECHAR* dimension, const OLECHAR* text, double* value) {
    if (value == nullptr) return E_POINTER;
    *value = 0;
    const MultidimensionalDimension* d = Dimension(dimension);
    if (!d)
        return Fail(E_INVALIDARG, u"there is no dimension " + std::u16string(dimension ? dimension : u""));
    const std::u16string given = text ? text : u"";
    const std::optional<double> read = DimensionTextValue(*d, given);
    if (!read)
        return Fail(E_INVALIDARG, u"\"" + given + u"\" is not " + (d->isTime ? u"a date" : u"a number") +
                                      u" of dimension " + Wide(d->name));
    *value = *read;
    return S_OK;
}

// If several dimensions hold times, the first in the array's order is the standard one.
// SelectSlices applies the time definition to it.
HRESULT MultidimensionalRaster::GetStandardTimeDimension(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    for (const auto& d : array_->Others())
        if (d.isTime) return String(d.name).CopyTo(name);
    return S_FALSE;
}

HRESULT MultidimensionalRaster::GetSelectedSlice(const OLECHAR* dimension, LONG* index) {
    if (index == nullptr) return E_POINTER;
    std::size_t at = 0;
    if (!Dimension(dimension, &at)) return E_INVALIDARG;
    *index = static_cast<LONG>(positions_[at]);
    return S_OK;
}

HRESULT MultidimensionalRaster::SelectSlices(IUnknown* filters, IUnknown* timeDefinition,
                                             IDataset** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    // Starting from the current positions means that dimensions not mentioned keep the slice they
    // have now. All changes go to this copy, so an error halfway leaves the raster as it was.
    std::vector<std::size_t> positions = positions_;
    // Looks up the dimension and its slice and records the index. A later call for the same
    // dimension replaces an earlier one.
    auto place = [&](const OLECHAR* name, double start, double end) -> HRESULT {
        std::size_t at = 0;
        const MultidimensionalDimension* d = Dimension(name, &at);
        if (!d) return Fail(E_INVALIDARG, u"there is no dimension " + std::u16string(name ? name : u""));
        const std::optional<std::size_t> slice = FindSlice(*d, start, end);
        if (!slice) return Fail(E_INVALIDARG, u"dimension " + Wide(d->name) + u" has no such slice");
        positions[at] = *slice;
        return S_OK;
    };
    LONG count = 0;
    // If the object offers no filter list, the count stays 0 and no filter is applied.
    auto list = ComPtr<IDimensionFilterList>::QueryFrom(filters);
    if (list) list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDimensionFilter> filter;
        BString name;
        double start = 0, end = 0;
        if (FAILED(list->GetItem(i, filter.Put())) || !filter) return E_INVALIDARG;
        filter->GetDimensionName(&name);
        filter->GetRange(&start, &end);
        const HRESULT hr = place(name.IsEmpty() ? u"" : name.Get(), start, end);
        if (FAILED(hr)) return hr;
    }
    // Time is handled after the filters, so it wins when both name the same dimension.
    if (auto time = ComPtr<ITimeDefinition>::QueryFrom(timeDefinition)) {
        double start = 0, end = 0;
        BString name;
        // Only S_OK means that an extent is set; any other result leaves the time slice alone. The
        // extent must begin and end on the exact date of one slice, as FindSlice requires.
        if (time->GetTimeExtent(&start, &end) == S_OK) {
            if (GetStandardTimeDimension(&name) != S_OK)
                return Fail(E_INVALIDARG, u"the data has no time dimension");
            const HRESULT hr = place(name.Get(), start, end);
            if (FAILED(hr)) return hr;
        }
    }
    return Make(array_, std::move(positions), dataset);
}

HRESULT MultidimensionalRaster::GetRecordText(BSTR* json) {
    if (json == nullptr) return E_POINTER;
    *json = nullptr;
    // dump() throws on strings that are not valid UTF-8, which a file path may be. No exception
    // may cross a COM call, so whatever is thrown becomes E_FAIL and the output stays null.
    try {
        nlohmann::json dimensions = nlohmann::json::array();
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            const MultidimensionalDimension& d = array_->Others()[i];
            // Both the index and the readable value are recorded; the value is formatted as in
            // ValueToText, so times appear as dates.
            dimensions.push_back(
                {{"name", d.name},
                 {"index", static_cast<long long>(positions_[i])},
                 {"value", TextEncoding::Utf16ToUtf8(DimensionValueText(d, d.values[positions_[i]]))}});
        }
        const nlohmann::json record = {
            {"workspaceFactory", TextEncoding::Utf16ToUtf8(kMultidimensionalWorkspaceFactory)},
            {"workspace", array_->Path()},
            {"dataset", array_->Variable()},
            {"variable", array_->Variable()},
            {"cellRegistration", "CENTER"},
            {"x", array_->XName()},
            {"y", array_->YName()},
            {"band", ""},
            {"yFlag", false},
            {"dimensions", dimensions}};
        return String(record.dump()).CopyTo(json);
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace features
