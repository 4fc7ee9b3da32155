/*
 * Drives the stretch renderer through its COM interfaces. The first test follows the full sequence
 * on an instance from the class table: give the input a raster, set the stretch and the ramp, call
 * Update, then read statistics, labels and ramp back. The second shows that a renderer which
 * refuses its settings still has a ramp, and has no statistics before an Update.
 */
#include "platform/carto/StretchRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/carto/ColorRampCatalog.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "tests/carto/MemoryRaster.h"
#include "tests/carto/MemoryRasterView.h"

namespace {

// Returns the label texts in list order, so that a test can compare the whole legend in one
// expectation.
std::vector<std::u16string> Labels(IStretchColorizer* stretch) {
    ComPtr<IStretchLabelList> list;
    stretch->GetLabels(list.Put());
    LONG count = 0;
    list->GetCount(&count);
    std::vector<std::u16string> texts;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IStretchLabel> label;
        BString text;
        list->GetItem(i, label.Put());
        label->GetText(&text);
        texts.push_back(text.Str());
    }
    return texts;
}

TEST(StretchRenderer, UpdateComputesStatisticsAndEndLabelsFromTheData) {
    auto dataset = ComPtr<MemoryRaster>::Attach(new MemoryRaster(2, 2, {{0.5, 1.5, 2.5, 3.5}}));
    auto raster = ComPtr<IRaster>::Attach(new MemoryRasterView(dataset.Get()));
    ComPtr<IStretchColorizer> stretch;
    ASSERT_EQ(AfCreateInstance(CLSID_DefaultRasterRenderer, stretch.Put()), S_OK);
    auto input = ComPtr<IRasterRendererInput>::QueryFrom(stretch);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Update(), E_FAIL);  // no raster yet

    input->PutRaster(raster.Get());
    EXPECT_EQ(input->Prepare(), S_OK);
    stretch->PutSettingA(3);
    stretch->PutSettingB(0);
    stretch->PutSettingC(VARIANT_TRUE);
    stretch->PutColorRamp(ColorRampCatalog::MakeRamp(u"Spectrum-Full Bright").Get());
    ASSERT_EQ(input->Update(), S_OK);

    double lo = 0, hi = 0, mean = 0, sd = 0;
    ASSERT_EQ(stretch->GetStatistics(&lo, &hi, &mean, &sd), S_OK);
    EXPECT_EQ(lo, 0.5);
    EXPECT_EQ(hi, 3.5);
    EXPECT_DOUBLE_EQ(mean, 2);
    // The deviations from 2 are -1.5, -0.5, 0.5 and 1.5; their squares add up to 5, and 5 / 4 =
    // 1.25 is the population variance.
    EXPECT_DOUBLE_EQ(sd, std::sqrt(1.25));
    EXPECT_EQ(Labels(stretch.Get()), (std::vector<std::u16string>{u"Low : 0.5", u"High : 3.5"}));
    ComPtr<IColorRamp> ramp;
    stretch->GetColorRamp(ramp.Put());
    BString name;
    ramp->GetName(&name);
    EXPECT_EQ(name.Str(), u"Spectrum-Full Bright");
}

TEST(StretchRenderer, RefusesSettingsOutsideTheirRangeAndKeepsItsRamp) {
    auto stretch = ComPtr<StretchRenderer>::Attach(new StretchRenderer);
    EXPECT_EQ(stretch->PutSettingA(4), E_INVALIDARG);
    EXPECT_EQ(stretch->PutSettingB(-1), E_INVALIDARG);
    EXPECT_EQ(stretch->PutColorRamp(nullptr), E_INVALIDARG);
    ComPtr<IColorRamp> ramp;
    stretch->GetColorRamp(ramp.Put());
    EXPECT_TRUE(ramp);
    double lo, hi, mean, sd;
    // Nothing has been computed yet, so the code alone is checked and the four uninitialized
    // variables are left unread.
    EXPECT_EQ(stretch->GetStatistics(&lo, &hi, &mean, &sd), S_FALSE);
}

}  // namespace
