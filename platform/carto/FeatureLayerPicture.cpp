// LayerPicture's drawing of a feature layer: its points in the colours of its renderer's classes.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/carto/IFeatureRendererSource.h"
#include "platform/carto/ITableLayer.h"
#include "platform/carto/IUniqueValueRenderer.h"
#include "platform/carto/LayerPicture.h"
#include "platform/carto/PictureCanvas.h"
#include "platform/carto/TableFieldValues.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/ITable.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/Variant.h"

namespace {

// Sizes in pixels: the longer side of the features' extent is scaled to kLargestSide, and kPoint
// is odd so that a square has a middle pixel to put on the point.
constexpr int kLargestSide = 480, kMargin = 12, kPoint = 11, kLegendWidth = 260, kLegendLine = 20;
constexpr LONG kBlockRows = 65536;

struct LegendEntry {
    LONG rgb;
    std::u16string label;
};

// How a value finds its colour: by class bounds, or by its text among the unique values.
struct Classes {
    // Index i means the same class here and in uppers or values, so an entry must be added to both
    // lists or to neither; Colour relies on that when it takes legend[i] for a match.
    std::vector<LegendEntry> legend;
    // Read for class breaks only. A value equal to it still belongs to the first class.
    double minimum = 0;
    std::vector<double> uppers;          // class breaks
    std::vector<std::u16string> values;  // unique values, one per legend entry
    bool unique = false;

    // Returns false, with *rgb left alone, when the cell belongs to no class; ReadFeatures then
    // drops the row. For breaks with minimum 0 and uppers 10 and 20, the value 10 takes the first
    // colour, 10.5 the second, and -1 and 25 none.
    bool Colour(const VARIANT& cell, LONG* rgb) const {
        if (unique) {
            const std::u16string text = FieldValueText(cell);
            // The first equal text wins, so a value listed twice takes the colour of its earlier
            // entry. An empty text matches nothing, even if an entry's value is empty too.
            for (std::size_t i = 0; i < values.size(); ++i)
                if (!text.empty() && values[i] == text) return *rgb = legend[i].rgb, true;
            return false;
        }
        Variant v(cell);
        // Text that reads as a number passes this conversion. NaN has to be stopped here because
        // it would fail each comparison below without being recognised as a bad value.
        if (FAILED(v.ChangeType(VT_R8)) || !std::isfinite(v.Get().dblVal)) return false;
        const double d = v.Get().dblVal;
        if (d < minimum) return false;
        // Stops at the first bound that is not below the value, which picks the right class only
        // while uppers ascends.
        for (std::size_t i = 0; i < uppers.size(); ++i)
            if (d <= uppers[i]) return *rgb = legend[i].rgb, true;
        return false;
    }
};

// Fills classes and the name of the field to classify by, asking for class breaks first and unique
// values second. An object that answers neither interface gives E_INVALIDARG.
HRESULT ReadClasses(IUnknown* renderer, Classes* classes, BString& field) {
    if (auto breaks = ComPtr<IClassBreaksRenderer>::QueryFrom(renderer)) {
        LONG count = 0;
        breaks->GetField(&field);
        breaks->GetMinimum(&classes->minimum);
        breaks->GetClassCount(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IClassBreak> c;
            // A class that cannot be fetched is passed over before anything is pushed, which keeps
            // legend and uppers in step.
            if (FAILED(breaks->GetClass(i, c.Put())) || !c) continue;
            LegendEntry e{};
            double upper = 0;
            BString label;
            c->GetSymbol(&e.rgb);
            c->GetLabel(&label);
            c->GetUpperBound(&upper);
            e.label = label.Str();
            classes->legend.push_back(std::move(e));
            classes->uppers.push_back(upper);
        }
        return S_OK;
    }
    auto unique = ComPtr<IUniqueValueRenderer>::QueryFrom(renderer);
    if (!unique) return E_INVALIDARG;
    classes->unique = true;
    unique->GetField(&field);
    LONG groups = 0;
    unique->GetGroupCount(&groups);
    // Groups are flattened into one list in group order; their headings are not read, so the
    // picture's legend shows classes only.
    for (LONG g = 0; g < groups; ++g) {
        ComPtr<IUniqueValueGroup> group;
        LONG count = 0;
        if (FAILED(unique->GetGroup(g, group.Put())) || !group) continue;
        group->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IUniqueValueClass> c;
            if (FAILED(group->GetItem(i, c.Put())) || !c) continue;
            LegendEntry e{};
            BString value, label;
            c->GetSymbol(&e.rgb);
            c->GetValue(&value);
            c->GetLabel(&label);
            e.label = label.Str();
            classes->legend.push_back(std::move(e));
            classes->values.push_back(value.Str());
        }
    }
    return S_OK;
}

struct Feature {
    double x, y;
    LONG rgb;
};

// Appends the rows that have both a point and a class, with the colour already looked up, so that
// drawing needs neither the table nor the cell values again.
HRESULT ReadFeatures(ITable* table, LONG field, const Classes& classes, std::vector<Feature>* features) {
    ComPtr<ICursor> cursor;
    HRESULT hr = table->OpenCursor(kBlockRows, nullptr, cursor.Put());
    if (FAILED(hr)) return hr;
    LONG rows = 0;
    // Ends on an empty block or on any result other than S_OK. Only a failure code is passed on at
    // the end; S_FALSE counts as the normal end of the rows.
    while ((hr = cursor->NextBlock(&rows)) == S_OK && rows > 0)
        for (LONG r = 0; r < rows; ++r) {
            double x = 0, y = 0, z = 0, m = 0;
            VARIANT cell;
            // The cell is cleared on every pass, even when GetPoint fails and GetValue is never
            // called, so it must start out as a valid empty variant.
            VariantInit(&cell);
            LONG rgb = 0;
            if (cursor->GetPoint(r, &x, &y, &z, &m) == S_OK && SUCCEEDED(cursor->GetValue(field, r, &cell)) &&
                classes.Colour(cell, &rgb))
                features->push_back({x, y, rgb});
            VariantClear(&cell);
        }
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace

// Needs west, north, scale, left and top to be set. Rows grow downwards while y grows northwards,
// hence north - y. With west 100, scale 4.8 and left 12, x = 150 gives column 12 + 240 = 252.
bool LayerPicture::PointPixel(double x, double y, int* column, int* row) const {
    *column = left + static_cast<int>(std::lround((x - west) * scale));
    *row = top + static_cast<int>(std::lround((north - y) * scale));
    // The pixel is written even when it lies outside the picture; the result only tells which case
    // it is.
    return *column >= 0 && *row >= 0 && *column < width && *row < height;
}

// Reads classes, then rows, then fits the extent and paints. The work is done on a local picture
// that is moved out at the end, so *picture is unchanged on failure. Running out of memory returns
// E_OUTOFMEMORY without setting a message.
HRESULT LayerPicture::DrawFeatures(IUnknown* layer, LayerPicture* picture, std::string* error) {
    auto fail = [error](HRESULT hr, const char* text) {
        if (error) *error = text;
        return hr;
    };
    auto source = ComPtr<IFeatureRendererSource>::QueryFrom(layer);
    auto tableLayer = ComPtr<ITableLayerCarto>::QueryFrom(layer);
    ComPtr<IUnknown> renderer;
    if (!source || !tableLayer || source->GetRenderer(renderer.Put()) != S_OK || !renderer)
        return fail(E_INVALIDARG, "the feature layer has no renderer to draw it with");
    try {
        Classes classes;
        BString field;
        if (FAILED(ReadClasses(renderer.Get(), &classes, field)))
            return fail(E_INVALIDARG, "the layer's renderer cannot be drawn");
        ComPtr<ITable> table;
        LONG index = -1;
        if (FAILED(tableLayer->GetTable(table.Put())) || !table)
            return fail(E_FAIL, "the layer's data cannot be opened");
        if (table->FindField(field, &index) != S_OK)
            return fail(E_INVALIDARG, "the table has no field of the renderer");
        std::vector<Feature> features;
        if (FAILED(ReadFeatures(table.Get(), index, classes, &features)))
            return fail(E_FAIL, "the layer's rows cannot be read");

        LayerPicture p;
        double east = 0, south = 0;
        p.west = p.north = 0;
        // The extent starts from a real point, since starting from 0 would stretch it to the
        // origin. Without features it stays at zero and the picture still gets its legend.
        if (!features.empty()) {
            p.west = east = features[0].x;
            p.north = south = features[0].y;
        }
        for (const Feature& f : features) {
            p.west = std::min(p.west, f.x);
            east = std::max(east, f.x);
            p.north = std::max(p.north, f.y);
            south = std::min(south, f.y);
        }
        const double span = std::max(east - p.west, p.north - south);
        // One scale serves both axes, so shapes are not distorted. A single point, or none, has
        // span 0 and takes scale 1 to avoid dividing by zero.
        p.scale = span > 0 ? kLargestSide / span : 1;
        p.left = p.top = kMargin;
        // The + 1 counts both end pixels. An extent of 100 by 50 has scale 4.8 and a map of 481 by
        // 241 pixels; with three classes the picture is 12 + 481 + 12 + 260 = 765 wide and 241 +
        // 24 = 265 high.
        const int mapWidth = static_cast<int>(std::lround((east - p.west) * p.scale)) + 1;
        const int mapHeight = static_cast<int>(std::lround((p.north - south) * p.scale)) + 1;
        const int legendHeight = static_cast<int>(classes.legend.size()) * kLegendLine;
        p.width = p.left + mapWidth + kMargin + kLegendWidth;
        p.height = std::max(mapHeight, legendHeight) + 2 * kMargin;
        // Four bytes of 255 per pixel make an opaque white ground. The cast comes first so that
        // the product is computed in std::size_t and not in int.
        p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 255);
        PictureCanvas canvas(&p);
        // Squares are painted in row order, so where points overlap the later row covers the
        // earlier one.
        for (const Feature& f : features) {
            int column = 0, row = 0;
            p.PointPixel(f.x, f.y, &column, &row);
            // kPoint / 2 is 5, less than the margin of 12, so squares at the edge of the extent
            // stay inside the picture and clear of the legend.
            canvas.Square(column - kPoint / 2, row - kPoint / 2, kPoint, f.rgb);
        }
        const int legendLeft = p.left + mapWidth + kMargin;
        for (std::size_t i = 0; i < classes.legend.size(); ++i) {
            const int top = kMargin + static_cast<int>(i) * kLegendLine;
            canvas.Square(legendLeft, top, PictureCanvas::kTextHeight, classes.legend[i].rgb);
            canvas.Text(legendLeft + PictureCanvas::kTextHeight + 6, top, classes.legend[i].label);
        }
        *picture = std::move(p);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
