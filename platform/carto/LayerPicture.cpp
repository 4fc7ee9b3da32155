/*
 * Draws a layer and its legend into a pixel buffer. Draw sends feature layers and classified
 * rasters to their own routines and handles the stretch case itself: it reads the whole band into
 * memory, colours each cell by its place between the statistics' minimum and maximum, then paints
 * the ramp bar and its end labels to the right. The statistics have to exist beforehand; the
 * stretch case does not compute them.
 */
#include "platform/carto/LayerPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/carto/BitmapFont.h"
#include "platform/carto/IClassifiedColorizer.h"
#include "platform/carto/IColorRamp.h"
#include "platform/carto/IFeatureRendererSource.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/carto/PictureCanvas.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/runtime/BString.h"

namespace {

constexpr int kLargestSide = 480;  // pixels the cells take at most along the longer side
// The legend's width takes in the bar: 230 less the bar's 20 and the gap of 4 leaves 206 pixels
// for the labels.
constexpr int kMargin = 8, kBarWidth = 20, kLegendWidth = 230;

std::u16string LabelText(IStretchLabelList* labels, LONG index) {
    ComPtr<IStretchLabel> label;
    BString text;
    if (SUCCEEDED(labels->GetItem(index, label.Put())) && label) label->GetText(&text);
    return text.Str();
}

HRESULT Fail(HRESULT hr, std::string* error, const char* text) {
    if (error) *error = text;
    return hr;
}

}  // namespace

HRESULT LayerPicture::Draw(IUnknown* layer, LayerPicture* picture, std::string* error) {
    if (picture == nullptr) return E_POINTER;
    if (ComPtr<IFeatureRendererSource>::QueryFrom(layer)) return DrawFeatures(layer, picture, error);
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
    auto carto = ComPtr<IRasterLayerCarto>::QueryFrom(layer);
    if (!definition || !carto) return Fail(E_INVALIDARG, error, "the layer is not a raster layer");
    ComPtr<IRasterRendererOut> renderer;
    definition->GetRenderer(renderer.Put());
    if (auto classified = ComPtr<IClassifiedColorizer>::QueryFrom(renderer))
        return DrawClasses(carto.Get(), classified.Get(), picture, error);
    auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer);
    ComPtr<IColorRamp> ramp;
    double low = 0, high = 0, mean = 0, deviation = 0;
    // A result other than S_OK means no statistics, and without a minimum and maximum a cell has
    // no place on the ramp.
    if (!stretch || stretch->GetStatistics(&low, &high, &mean, &deviation) != S_OK ||
        FAILED(stretch->GetColorRamp(ramp.Put())) || !ramp)
        return Fail(E_INVALIDARG, error, "the layer's renderer is no stretch renderer with statistics");
    LONG band = 0;
    stretch->GetSettingB(&band);
    ComPtr<IRaster> raster;
    ComPtr<IRasterDatasetA> dataset;
    LONG columns = 0, rows = 0, bands = 0;
    if (FAILED(carto->GetRaster(raster.Put())) || !raster ||
        FAILED(raster->GetRasterDataset(dataset.Put())) || !dataset ||
        FAILED(dataset->GetSize(&columns, &rows, &bands)) || columns <= 0 || rows <= 0 || band >= bands)
        return Fail(E_FAIL, error, "the layer's data cannot be opened");
    try {
        // Both factors are widened before they are multiplied: 70000 by 70000 cells would overflow
        // a 32-bit LONG.
        std::vector<double> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        if (FAILED(dataset->ReadBlock(band, 0, 0, columns, rows, RasterPixelFloat64, cells.data(),
                                      static_cast<ULONG>(cells.size() * sizeof(double)))))
            return Fail(E_FAIL, error, "the layer's data cannot be read");
        double noData = 0;
        const bool hasNoData = dataset->GetNoDataValue(&noData) == S_OK;

        // Built aside and moved out at the end, so that a failure leaves *picture as it was.
        LayerPicture p;
        // Integer division: 100 columns by 60 rows give 480 / 100 = 4 pixels a cell, a map of 400
        // by 240. Beyond 480 cells the quotient is 0 and is raised to 1, so the picture then grows
        // past that side.
        p.cellSize = std::max(1, kLargestSide / std::max(columns, rows));
        p.left = p.top = kMargin;
        const int mapHeight = rows * p.cellSize;
        p.width = p.left + columns * p.cellSize + kMargin + kLegendWidth;
        p.height = std::max(mapHeight, 120) + 2 * kMargin;
        // Filling with 255 makes the ground opaque white.
        p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 255);
        PictureCanvas canvas(&p);
        for (LONG r = 0; r < rows; ++r)
            for (LONG c = 0; c < columns; ++c) {
                const double v = cells[static_cast<std::size_t>(r) * columns + c];
                const bool empty = !std::isfinite(v) || (hasNoData && v == noData);
                LONG rgb = 0xFFFFFF;
                // With statistics from 10 to 30, a value of 15 lies at 0.25 and one of 40 is held
                // at 1. Equal bounds take position 0, which avoids dividing by zero.
                if (!empty)
                    ramp->GetColorAt(high > low ? std::clamp((v - low) / (high - low), 0.0, 1.0) : 0.0, &rgb);
                for (int dy = 0; dy < p.cellSize; ++dy)
                    for (int dx = 0; dx < p.cellSize; ++dx)
                        canvas.Put(p.left + c * p.cellSize + dx, p.top + r * p.cellSize + dy, rgb,
                                   empty ? 0 : 255);
            }
        // The legend: the ramp from high (top) to low (bottom), the end labels beside it.
        const int barLeft = p.left + columns * p.cellSize + kMargin, barHeight = p.height - 2 * kMargin;
        for (int y = 0; y < barHeight; ++y) {
            LONG rgb = 0;
            // The top row gets position 1 and the bottom row 0: in a bar of 240 rows, row 239
            // gives 1 - 239 / 239.
            ramp->GetColorAt(1.0 - static_cast<double>(y) / std::max(1, barHeight - 1), &rgb);
            for (int x = 0; x < kBarWidth; ++x) canvas.Put(barLeft + x, kMargin + y, rgb);
        }
        ComPtr<IStretchLabelList> labels;
        LONG count = 0;
        if (SUCCEEDED(stretch->GetLabels(labels.Put())) && labels) labels->GetCount(&count);
        // The list runs from low to high, so the last label goes to the top; a single label stands
        // there alone.
        if (count > 0) {
            const int textLeft = barLeft + kBarWidth + 4;
            canvas.Text(textLeft, kMargin, LabelText(labels.Get(), count - 1));
            if (count > 1)
                canvas.Text(textLeft, kMargin + barHeight - PictureCanvas::kTextHeight,
                            LabelText(labels.Get(), 0));
        }
        *picture = std::move(p);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
