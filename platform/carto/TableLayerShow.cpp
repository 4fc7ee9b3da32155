/*
 * Builds a plain-text report of a layer from two sources: the JSON record supplies the name, kind
 * and connection, and the opened table supplies the fields, row count and first rows. Describe
 * writes the sections in order into one stream and assigns *text only at the end, so a failure on
 * the way leaves *text untouched. Rows are first gathered as strings, header included, because
 * ShowRows needs them all to find the column widths.
 */
#include "platform/carto/TableLayerShow.h"

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/carto/IFeatureRendererSource.h"
#include "platform/carto/IUniqueValueRenderer.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/carto/ITableLayer.h"
#include "platform/carto/TableDataConnection.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/ITable.h"
#include "platform/runtime/BString.h"

namespace {

using nlohmann::json;

// A missing key, a value that is no string and a record that is no object all give an empty
// string, where value() would throw for the last two.
std::string Text(const json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Items that are not strings are skipped, so ["time", 3, "lat"] gives "time, lat", and a list
// without strings gives "(none)".
std::string Joined(const json& list) {
    std::string out;
    for (const auto& item : list)
        if (item.is_string()) out += (out.empty() ? "" : ", ") + item.get<std::string>();
    return out.empty() ? "(none)" : out;
}

template <typename T>
std::string Shortest(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The type tag picks the union member to read, and types without a case, VT_EMPTY among them,
// print as "?".
std::string CellText(const VARIANT& v) {
    switch (v.vt) {
        case VT_NULL:
            return "<null>";
        case VT_I2:
            return std::to_string(v.iVal);
        case VT_I4:
            return std::to_string(v.lVal);
        case VT_I8:
            return std::to_string(v.llVal);
        case VT_UI8:
            return std::to_string(v.ullVal);
        case VT_R4:
            return Shortest(v.fltVal);
        case VT_R8:
            return Shortest(v.dblVal);
        case VT_BSTR:
            return BString(v.bstrVal).Utf8();
        default:
            return "?";
    }
}

std::string PointText(ICursor* cursor, LONG row, bool hasZ, bool hasM) {
    double x = 0, y = 0, z = 0, m = 0;
    if (cursor->GetPoint(row, &x, &y, &z, &m) != S_OK) return "<null>";
    // The tag and the numbers follow the same two flags: with both set, the point 1 2 3 4 prints
    // as POINT ZM (1 2 3 4).
    std::string text = std::string("POINT") + (hasZ ? (hasM ? " ZM" : " Z") : (hasM ? " M" : "")) + " (" +
                       Shortest(x) + " " + Shortest(y);
    // NaN is spelled out here because the text to_chars gives for it can carry a sign or a suffix.
    if (hasZ) text += " " + (std::isnan(z) ? std::string("nan") : Shortest(z));
    if (hasM) text += " " + (std::isnan(m) ? std::string("nan") : Shortest(m));
    return text + ")";
}

void ShowConnection(const json& c, bool features, std::ostringstream& out) {
    out << "data connection:\n";
    out << "  workspace: " << Text(c, "workspace") << " (" << Text(c, "workspaceFactory") << ")\n";
    out << "  dataset: " << Text(c, "dataset") << "\n";
    out << "  variables: " << Joined(c.value("variables", json::array())) << "\n";
    if (features)
        for (const char* axis : {"x", "y", "z", "m"}) {
            const std::string name = Text(c, axis);
            out << "  " << axis << " variable: " << (name.empty() ? "(none)" : name) << "\n";
        }
    const json rows = c.value("rowDimensions", json::array());
    out << "  row dimensions: "
        << (rows.empty() ? "(the dimensions the variables share, but those fixed)" : Joined(rows)) << "\n";
    out << "dimensions:\n";
    const auto dims = c.value("dimensions", json::array());
    if (dims.empty()) out << "  (none fixed)\n";
    for (const auto& d : dims) {
        out << "  " << Text(d, "name") << " = " << Text(d, "value");
        // -1 stands for an absent index, so index 0 is still printed.
        const long long index = d.value("index", -1LL);
        if (index >= 0) out << " (index " << index << ")";
        out << "\n";
    }
}

// The rows as columns padded to their widest cell.
// A feature layer's renderer, when it has one, one line each for its classes or unique values.
void ShowRenderer(IUnknown* layer, std::ostringstream& out) {
    auto source = ComPtr<IFeatureRendererSource>::QueryFrom(layer);
    if (!source) return;
    ComPtr<IUnknown> renderer;
    BString text;
    if (source->GetRenderer(renderer.Put()) != S_OK || !renderer) return;
    if (auto breaks = ComPtr<IClassBreaksRenderer>::QueryFrom(renderer))
        breaks->Describe(&text);
    else if (auto unique = ComPtr<IUniqueValueRenderer>::QueryFrom(renderer))
        unique->Describe(&text);
    // A renderer with neither interface leaves the text empty, and only this heading is printed.
    out << "renderer:\n";
    // Describe returns several lines in one string; they are split so that each can be indented.
    std::istringstream lines(text.Utf8());
    for (std::string line; std::getline(lines, line);) out << "  " << line << "\n";
}

void ShowRows(const std::vector<std::vector<std::string>>& rows, std::ostringstream& out) {
    std::vector<size_t> widths;
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            // Columns are visited from 0 upwards, so the list is at most one entry short and one
            // push_back is enough, even when rows differ in length.
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::string line = " ";
        // The last cell of a row gets no padding, which avoids trailing spaces. The subtraction
        // cannot wrap, as widths[c] is the largest size in its column: "a" under a width of 3 gets
        // two spaces.
        for (size_t c = 0; c < row.size(); ++c)
            line += " " + row[c] + (c + 1 < row.size() ? std::string(widths[c] - row[c].size(), ' ') : "");
        out << line << "\n";
    }
}

}  // namespace

HRESULT TableLayerShow::Describe(IUnknown* layer, const nlohmann::json& record, long rows, std::string* text,
                                 std::string* error) {
    auto tableLayer = ComPtr<ITableLayerCarto>::QueryFrom(layer);
    if (!tableLayer || text == nullptr) return E_INVALIDARG;
    const bool features = Text(record, "kind") == "feature";
    std::ostringstream out;
    out << "layer: " << Text(record, "name") << "\n";
    out << "kind: " << Text(record, "kind") << "\n";
    ShowConnection(record.value("dataConnection", json::object()), features, out);

    ComPtr<ITable> table;
    HRESULT hr = tableLayer->GetTable(table.Put());
    if (FAILED(hr) || !table) {
        ComPtr<ICartoDataConnection> connection;
        tableLayer->GetDataConnection(connection.Put());
        // OpenError belongs to the concrete class and not to the interface, hence the
        // dynamic_cast. Another kind of connection, or an empty reason, gives the general
        // sentence.
        auto* own = dynamic_cast<TableDataConnection*>(connection.Get());
        if (error)
            *error =
                own && !own->OpenError().empty() ? own->OpenError() : "the layer's data cannot be opened";
        // GetTable can succeed and still give no table, so a success code must not be passed on
        // here.
        return FAILED(hr) ? hr : E_FAIL;
    }
    bool hasZ = false, hasM = false;
    if (auto properties = ComPtr<IDatasetProperties>::QueryFrom(table); properties && features) {
        BString wkt;
        VARIANT_BOOL z = VARIANT_FALSE, m = VARIANT_FALSE;
        properties->GetSpatialReference(&wkt);
        properties->GetZM(&z, &m);
        hasZ = z != VARIANT_FALSE;
        hasM = m != VARIANT_FALSE;
        out << "spatial reference: " << (wkt.IsEmpty() ? "(none)" : wkt.Utf8()) << "\n";
    }
    ShowRenderer(layer, out);
    LONG fieldCount = 0;
    table->GetFieldCount(&fieldCount);
    out << "fields:\n";
    std::vector<std::string> header;
    for (LONG f = 0; f < fieldCount; ++f) {
        BString name;
        LONG type = 0;
        table->GetField(f, &name, &type);
        out << "  " << name.Utf8() << ": " << FieldTypeName(type) << "\n";
        header.push_back(name.Utf8());
    }
    // The point is not among the table's fields, so its column is added by hand. The header and
    // each row below must add it under the same condition, or the columns would not line up.
    if (features) {
        out << "  Shape: Point" << (hasZ ? " Z" : "") << (hasM ? " M" : "") << "\n";
        header.push_back("Shape");
    }
    long long count = 0;
    table->GetRowCount(&count);
    out << "rows: " << count << "\n";

    // The header is the first entry, so shown.size() - 1 is the number of data rows gathered so
    // far.
    std::vector<std::vector<std::string>> shown{header};
    ComPtr<ICursor> cursor;
    // The block is kept between 1 and 65536 rows: a request for 10 uses blocks of 10, one for
    // 100000 uses 65536 and needs more than one block.
    const LONG block = static_cast<LONG>(std::max(1L, std::min(rows, 65536L)));
    // With no rows asked for, S_FALSE passes the check below, the cursor stays null and the loop
    // is skipped.
    hr = rows > 0 ? table->OpenCursor(block, nullptr, cursor.Put()) : S_FALSE;
    if (FAILED(hr)) return hr;
    LONG inBlock = 0;
    // The count is tested before NextBlock, so no further block is read once enough rows are held.
    while (cursor && static_cast<long>(shown.size()) - 1 < rows &&
           (hr = cursor->NextBlock(&inBlock)) == S_OK) {
        for (LONG r = 0; r < inBlock && static_cast<long>(shown.size()) - 1 < rows; ++r) {
            std::vector<std::string> cells;
            for (LONG f = 0; f < fieldCount; ++f) {
                VARIANT v;
                VariantInit(&v);
                cursor->GetValue(f, r, &v);
                cells.push_back(CellText(v));
                // The text must be taken before this call, which frees a string cell's BSTR.
                VariantClear(&v);
            }
            if (features) cells.push_back(PointText(cursor.Get(), r, hasZ, hasM));
            shown.push_back(std::move(cells));
        }
    }
    // S_FALSE from NextBlock ends the loop without being an error; only a failure code counts
    // here.
    if (FAILED(hr)) {
        if (error) *error = "the rows of the layer cannot be read";
        return hr;
    }
    out << "first " << shown.size() - 1 << " rows:\n";
    ShowRows(shown, out);
    *text = out.str();
    return S_OK;
}
