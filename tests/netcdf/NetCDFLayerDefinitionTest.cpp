/*
 * Tests the layer definitions for rasters, features and tables, which store what to read before
 * any dataset is made. The first test runs the same steps on each of the three: set the data
 * source, choose positions along dimensions, read them back. The data source comes first because
 * it is what positions are checked against and names are resolved in. The second test only stores
 * settings and reads them back, with no data source.
 */
#include "platform/com/SafeArray.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/Variant.h"
#include "tests/netcdf/NetCDFTestSupport.h"

// What the three definitions share: the data source, the checked positions and their read-back.
TEST(NetCDFLayerDefinitions, PositionsAreCheckedAndReadBackInOrder) {
    auto ws = OpenWorkspace("latlon_time_depth.nc");
    ASSERT_TRUE(ws);
    for (const CLSID* clsid : {&CLSID_NetCDFRasterLayerDefinition, &CLSID_NetCDFFeatureLayerDefinition,
                               &CLSID_NetCDFTableViewDefinition}) {
        ComPtr<ILayerDefinition> definition;
        ASSERT_EQ(AfCreateInstance(*clsid, definition.Put()), S_OK);
        ASSERT_EQ(definition->SetDataSource(ws.Get()), S_OK);
        auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
        // Depth has two entries, so 1 is accepted here and 2 is refused below. A refused index
        // leaves the earlier choice in place.
        ASSERT_EQ(setter->SetIndex(B("depth"), 1), S_OK);
        ASSERT_EQ(setter->SetValue(B("time"), Variant(u"2000-02-01").Get()), S_OK);
        ASSERT_EQ(setter->SetIndex(B("DEPTH"), 0), S_OK);  // replaces the earlier choice
        EXPECT_EQ(setter->SetIndex(B("depth"), 2), E_INVALIDARG);
        ComPtr<IStringArray> names;
        setter->GetDimensionList(names.Put());
        // Recorded as the file spells them, whatever the caller wrote.
        EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"depth", "time"}));
        Variant indexes;
        ASSERT_EQ(setter->GetPropertyB(indexes.Put()), S_OK);
        LONG index = -1;
        // The index array runs parallel to the name list: element 1 belongs to "time", whose value
        // 2000-02-01 is at index 1 in the file.
        const LONG second = 1;
        ASSERT_EQ(SafeArrayGetElement(indexes.Get().parray, &second, &index), S_OK);
        EXPECT_EQ(index, 1);  // the value resolved to its index
    }
}

TEST(NetCDFLayerDefinitions, FeatureAndTableSettingsAreKept) {
    ComPtr<INetCDFFeatureSettings> features;
    ASSERT_EQ(AfCreateInstance(CLSID_NetCDFFeatureLayerDefinition, features.Put()), S_OK);
    features->SetVariables(StringArray::FromUtf8({"temp", "count"}).Get());
    features->SetRowDimensions(StringArray::FromUtf8({"lat", "lon"}).Get());
    features->SetXVariable(B("lon"));
    ComPtr<IStringArray> list;
    features->GetVariables(list.Put());
    EXPECT_EQ(Texts(list.Get()), (std::vector<std::string>{"temp", "count"}));
    BString x;
    features->GetXVariable(&x);
    EXPECT_EQ(x.Utf8(), "lon");

    ComPtr<INetCDFTableSettings> table;
    ASSERT_EQ(AfCreateInstance(CLSID_NetCDFTableViewDefinition, table.Put()), S_OK);
    table->SetRowDimensions(StringArray::FromUtf8({"time"}).Get());
    table->GetRowDimensions(list.Put());
    EXPECT_EQ(Texts(list.Get()), (std::vector<std::string>{"time"}));
}
