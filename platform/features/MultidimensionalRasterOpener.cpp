/*
 * Rebuilds a dataset from the JSON record of a multidimensional raster. The array is opened from
 * the record's workspace and variable, each dimension in the record is matched to a position along
 * it, and array and positions go together to MultidimensionalRaster::Make. Failures found in the
 * record or on opening the array leave a text in the COM error info beside the HRESULT, while
 * exceptions come back as bare codes, so none crosses the interface.
 */
#include "platform/features/MultidimensionalRasterOpener.h"

#include <nlohmann/json.hpp>

#include "platform/com/ComPtr.h"
#include "platform/com/IErrorInfo.h"
#include "platform/com/TextEncoding.h"
#include "platform/features/MultidimensionalRaster.h"
#include "platform/runtime/ClassTable.h"

namespace features {

static HostClassRegistration registration(CLSID_MultidimensionalRasterOpener,
                                          &CreateHostObject<MultidimensionalRasterOpener>);

namespace {

HRESULT Fail(HRESULT result, const std::string& text) {
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.Put()))) {
        const std::u16string wide = TextEncoding::Utf8ToUtf16(text);
        create->SetSource(u"GDAL multidimensional");
        create->SetDescription(wide.c_str());
        SetErrorInfo(0, ComPtr<IErrorInfo>::QueryFrom(create).Get());
    }
    return result;
}

// The position the record keeps for one dimension: its index when within the dimension, else its value.
bool PositionOf(const MultidimensionalDimension& d, const nlohmann::json& kept, std::size_t* position) {
    // The index wins and is not compared with the value. With 12 positions, index 11 is taken as
    // it stands, while 12, a negative or a missing index falls through to the value.
    const long long index = kept.value("index", -1LL);
    if (index >= 0 && static_cast<std::size_t>(index) < d.values.size()) {
        *position = static_cast<std::size_t>(index);
        return true;
    }
    // The value is looked up as a slice that starts and ends on it. FindSlice wants an exact
    // match, so a value between two slices finds none.
    const std::optional<double> value =
        DimensionTextValue(d, TextEncoding::Utf8ToUtf16(kept.value("value", std::string())));
    const std::optional<std::size_t> slice = value ? FindSlice(d, *value, *value) : std::nullopt;
    if (slice) *position = *slice;
    return slice.has_value();
}

}  // namespace

HRESULT MultidimensionalRasterOpener::OpenFromRecord(const OLECHAR* json, IDataset** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    try {
        // Parsing with exceptions off turns malformed text into a discarded value, which is no
        // object, so bad JSON and a JSON array meet the same error.
        const nlohmann::json record =
            nlohmann::json::parse(TextEncoding::Utf16ToUtf8(json ? json : u""), nullptr, false);
        if (!record.is_object()) return Fail(E_INVALIDARG, "the connection record is not a JSON object");
        const std::string path = record.value("workspace", std::string());
        std::string error;
        auto array = MultidimensionalArray::Open(path, record.value("variable", std::string()), &error);
        if (!array) return Fail(E_FAIL, error);
        // A dimension that the record leaves out stays at position 0.
        std::vector<std::size_t> positions(array->Others().size(), 0);
        for (const nlohmann::json& kept : record.value("dimensions", nlohmann::json::array())) {
            const std::string name = kept.value("name", std::string());
            const MultidimensionalDimension* d = array->Find(name);
            if (!d) return Fail(E_INVALIDARG, "\"" + path + "\" has no dimension \"" + name + "\"");
            // This holds only while Find returns an element of Others() itself; a pointer to a
            // copy would give a meaningless index.
            const std::size_t at = static_cast<std::size_t>(d - array->Others().data());
            if (!PositionOf(*d, kept, &positions[at]))
                return Fail(E_INVALIDARG, "dimension \"" + name + "\" of \"" + path + "\" has no position " +
                                              kept.value("value", std::string()));
        }
        return MultidimensionalRaster::Make(std::move(array), std::move(positions), dataset);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        // A record member of the wrong JSON type ends here, because value() throws on it.
        return E_FAIL;
    }
}

}  // namespace features
