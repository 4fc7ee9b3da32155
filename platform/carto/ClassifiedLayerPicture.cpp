// A raster layer drawn through its classified colorizer.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/carto/IClassifiedColorizer.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/LayerPicture.h"
#include "platform/carto/PictureCanvas.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/runtime/BString.h"

namespace {

constexpr int kLargestSide = 480;  // pixels the cells take at most along the longer side
// Distances in pixels. A legend line is the text height plus a gap of 6.
constexpr int kMargin = 8, kLegendWidth = 230, kLegendLine = PictureCanvas::kTextHeight + 6;

// A plain copy of one class, so that the loop over the cells makes no interface calls.
struct ClassEntry {
    double value;
    LONG rgb;
    std::u16string label;
};

// Copies the classes in list order, which ClassOf depends on. On failure the output may already
// hold some entries.
HRESULT ReadClasses(IClassifiedColorizer* colorizer, std::vector<ClassEntry>* out) {
    ComPtr<IColorizerClassList> list;
    LONG count = 0;
    HRESULT hr = colorizer->GetClasses(list.Put());
    // A call that succeeds but gives no list has no error code of its own, so E_FAIL stands in.
    if (FAILED(hr) || !list || FAILED(hr = list->GetCount(&count))) return FAILED(hr) ? hr : E_FAIL;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColorizerClass> item;
        ClassEntry entry{0, 0, {}};
        BString label;
        if (FAILED(list->GetItem(i, item.Put())) || !item || FAILED(item->GetValue(&entry.value)) ||
            FAILED(item->GetColor(&entry.rgb)))
            return E_FAIL;
        // The result is not checked: a class without a readable label is still drawn, unlike one
        // without a value or colour.
        item->GetLabel(&label);
        entry.label = label.Str();
        out->push_back(std::move(entry));
    }
    return S_OK;
}

// The class of a cell: the first whose value it does not exceed; null above the last.
const ClassEntry* ClassOf(const std::vector<ClassEntry>& classes, double v) {
    // The first match is the right one only while the values ascend. With classes 10 and 20, a
    // cell of 10 takes the first, 10.5 the second and 21 none.
    for (const ClassEntry& c : classes)
        if (v <= c.value) return &c;
    return nullptr;
}

HRESULT Fail(HRESULT hr, std::string* error, const char* text) {
    if (error) *error = text;
    return hr;
}

}  // namespace

// Reads the whole band into memory, then paints the cells on the left and the legend on the right.
// The picture is built in a local object and moved out at the end, so a failure leaves the
// caller's picture as it was.
HRESULT LayerPicture::DrawClasses(IRasterLayerCarto* layer, IClassifiedColorizer* colorizer,
                                  LayerPicture* picture, std::string* error) {
    LONG band = 0, columns = 0, rows = 0, bands = 0;
    colorizer->GetBand(&band);
    ComPtr<IRaster> raster;
    ComPtr<IRasterDatasetA> dataset;
    if (FAILED(layer->GetRaster(raster.Put())) || !raster ||
        FAILED(raster->GetRasterDataset(dataset.Put())) || !dataset ||
        FAILED(dataset->GetSize(&columns, &rows, &bands)) || columns <= 0 || rows <= 0 || band >= bands)
        return Fail(E_FAIL, error, "the layer's data cannot be opened");
    try {
        std::vector<ClassEntry> classes;
        if (FAILED(ReadClasses(colorizer, &classes)))
            return Fail(E_INVALIDARG, error, "the layer's classes cannot be read");
        // Both sides are widened before multiplying: 50000 by 50000 cells would overflow a 32-bit
        // product.
        std::vector<double> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        // Asking for 64-bit floats lets cells of any pixel type be compared directly with the
        // class values. The buffer size is passed in bytes.
        if (FAILED(dataset->ReadBlock(band, 0, 0, columns, rows, RasterPixelFloat64, cells.data(),
                                      static_cast<ULONG>(cells.size() * sizeof(double)))))
            return Fail(E_FAIL, error, "the layer's data cannot be read");
        double noData = 0;
        // Only S_OK counts as having a NoData value; another success code leaves the comparison
        // switched off.
        const bool hasNoData = dataset->GetNoDataValue(&noData) == S_OK;

        LayerPicture p;
        // Whole pixels per cell: 100 by 60 cells get 480 / 100 = 4, so they fill 400 by 240.
        // Beyond 480 cells the division gives 0 and is raised to 1, and the picture then grows
        // with the raster.
        p.cellSize = std::max(1, kLargestSide / std::max(columns, rows));
        p.left = p.top = kMargin;
        const int legendHeight = static_cast<int>(classes.size()) * kLegendLine;
        // For 100 columns of 4 pixels this is 8 + 400 + 8 + 230 = 646. The height follows the
        // taller of cells and legend, with 120 as the least before margins.
        p.width = p.left + columns * p.cellSize + kMargin + kLegendWidth;
        p.height = std::max({rows * p.cellSize, legendHeight, 120}) + 2 * kMargin;
        // Four bytes for each pixel, all 255, so the background starts as opaque white.
        p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 255);
        PictureCanvas canvas(&p);
        for (LONG r = 0; r < rows; ++r)
            for (LONG c = 0; c < columns; ++c) {
                const double v = cells[static_cast<std::size_t>(r) * columns + c];
                // NaN, infinite and NoData cells get no class, and neither do cells above the last
                // class value. These are passed as white with 0 as the last argument instead of
                // 255.
                const ClassEntry* k =
                    std::isfinite(v) && !(hasNoData && v == noData) ? ClassOf(classes, v) : nullptr;
                canvas.Square(p.left + c * p.cellSize, p.top + r * p.cellSize, p.cellSize,
                              k ? k->rgb : 0xFFFFFF, k ? 255 : 0);
            }
        const int legendLeft = p.left + columns * p.cellSize + kMargin;
        for (std::size_t i = 0; i < classes.size(); ++i) {
            // The legend keeps the list order from top to bottom, each line with a colour square
            // and the label 6 pixels to its right.
            const int top = kMargin + static_cast<int>(i) * kLegendLine;
            canvas.Square(legendLeft, top, PictureCanvas::kTextHeight, classes[i].rgb);
            canvas.Text(legendLeft + PictureCanvas::kTextHeight + 6, top, classes[i].label);
        }
        *picture = std::move(p);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
