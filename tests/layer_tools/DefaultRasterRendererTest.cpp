/*
 * Checks the default renderer made for a raster: a stretch colorizer with the raster's own
 * statistics and a colour ramp looked up by name. A table of cases runs over a small in-memory
 * raster, and each renderer is read back through its stretch interface. A missing raster is an
 * error, while an unknown or missing ramp name still gives a renderer with another ramp.
 */
#include "module/layer_tools/DefaultRasterRenderer.h"

#include <gtest/gtest.h>

#include "platform/carto/IColorRamp.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/BString.h"
#include "tests/carto/MemoryRaster.h"
#include "tests/carto/MemoryRasterView.h"

namespace {

// Gives an empty text when the renderer has no stretch interface or no ramp, so the comparison
// fails instead of crashing.
std::u16string RampName(IRasterRendererOut* renderer) {
    auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer);
    ComPtr<IColorRamp> ramp;
    BString name;
    if (stretch && SUCCEEDED(stretch->GetColorRamp(ramp.Put())) && ramp) ramp->GetName(&name);
    return name.Str();
}

TEST(DefaultRasterRenderer, AStretchOverTheRasterWithTheNamedRampWhenTheCatalogueHasIt) {
    // Two cells holding 1 and 3, the minimum and maximum expected of the statistics below.
    auto dataset = ComPtr<MemoryRaster>::Attach(new MemoryRaster(2, 1, {{1, 3}}));
    auto raster = ComPtr<IRaster>::Attach(new MemoryRasterView(dataset.Get()));
    struct Case {
        const char* what;
        IRaster* raster;
        const OLECHAR* ramp;
        HRESULT result;
        const char16_t* rampOfRenderer;  // null: no renderer made
    };
    const Case cases[] = {
        {"no raster", nullptr, u"Spectrum-Full Bright", E_FAIL, nullptr},
        {"a ramp the catalogue has", raster.Get(), u"Spectrum-Full Bright", S_OK, u"Spectrum-Full Bright"},
        {"a ramp the catalogue lacks", raster.Get(), u"No Such Ramp", S_OK, u"Black to White"},
        {"no ramp name", raster.Get(), nullptr, S_OK, u"Black to White"},
    };
    for (const Case& c : cases) {
        ComPtr<IRasterRendererOut> renderer;
        EXPECT_EQ(CreateDefaultRasterRenderer(c.raster, c.ramp, renderer.Put()), c.result) << c.what;
        if (c.rampOfRenderer == nullptr) {
            EXPECT_FALSE(renderer) << c.what;
            // Without a renderer there is no ramp and no statistics to read.
            continue;
        }
        ASSERT_TRUE(renderer) << c.what;
        EXPECT_EQ(RampName(renderer.Get()), c.rampOfRenderer) << c.what;
        auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer);
        double minimum = 0, maximum = 0, mean = 0, deviation = 0;
        ASSERT_EQ(stretch->GetStatistics(&minimum, &maximum, &mean, &deviation), S_OK) << c.what;
        EXPECT_EQ(minimum, 1) << c.what;
        EXPECT_EQ(maximum, 3) << c.what;
    }
}

}  // namespace
