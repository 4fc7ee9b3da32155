// Values made from datasets, and the output check of the utilities object.

#include "platform/com/ComObject.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPUtilities.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// A dataset as a data source would hand it over.
class FakeDataset final : public ComObject<FakeDataset, IDataset> {
  public:
    FakeDataset(LONG category, std::u16string path) : category_(category), path_(std::move(path)) {}
    // The fixed name differs from the last part of the path, so a test can tell which of the two a
    // value took as its text.
    HRESULT GetName(BSTR* name) override { return BString(u"name").CopyTo(name); }
    HRESULT GetNameObject(IName** name) override {
        *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetWorkspace(IUnknown** workspace) override {
        *workspace = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetCategory(LONG* category) override {
        *category = category_;
        return S_OK;
    }
    HRESULT GetCatalogPath(BSTR* path) override { return BString(path_).CopyTo(path); }

  private:
    LONG category_;
    std::u16string path_;
};

// Reads the name of the type that the value itself reports, which shows what kind of value was
// created.
std::u16string TypeName(IGPValue* value) {
    ComPtr<IGPDataType> type;
    value->GetDataType(type.Put());
    BString name;
    type->GetName(&name);
    return name.Str();
}

TEST(Utilities, ValueFromDatasetCarriesItsPathAndTheDataset) {
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    struct Case {
        LONG category;
        const char16_t* type;
        const char16_t* text;
    };
    // The dataset is the same but for its category, which alone decides the outcome. Feature
    // classes and tables take the catalog path as their text, while layers and table views take
    // the dataset's name.
    for (const Case& c :
         {Case{GPDatasetFeatureClass, u"Feature Class", u"/w/points.shp"},
          Case{GPDatasetTable, u"Table", u"/w/points.shp"}, Case{GPDatasetLayer, u"Layer", u"name"},
          Case{GPDatasetTableView, u"Table View", u"name"}}) {
        auto dataset = ComPtr<IDataset>::Attach(new FakeDataset(c.category, u"/w/points.shp"));
        ComPtr<IGPValue> value;
        ASSERT_EQ(utilities->MakeValueFromDataset(dataset.Get(), value.Put()), S_OK);
        EXPECT_EQ(TypeName(value.Get()), c.type);
        EXPECT_EQ(TextOf(value.Get()), c.text);
        ComPtr<IUnknown> attached;
        // The value must also keep hold of a dataset object, so that a layer known only by the
        // text "name" can still be traced to its data.
        ComPtr<IGPDatasetValue>::QueryFrom(value)->GetDataset(attached.Put());
        EXPECT_TRUE(attached);
    }
    ComPtr<IGPValue> none;
    EXPECT_EQ(utilities->MakeValueFromDataset(nullptr, none.Put()), E_POINTER);
}

TEST(Utilities, LayersNeedTheMapLibrary) {
    auto utilities = Make<IGPUtilitiesEx>(CLSID_GPUtilities);
    auto dataset = ComPtr<IDataset>::Attach(new FakeDataset(GPDatasetRaster, u"/w/a.nc"));
    ComPtr<IUnknown> layer;
    // Creating a layer needs a class that is not registered in this test program, so the call
    // returns the standard COM code for that and leaves the pointer empty. Registering an output,
    // checked below, works without it.
    EXPECT_EQ(utilities->CreateLayer(dataset.Get(), 0, u"a_Layer", 0, layer.Put()), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(layer);
    EXPECT_EQ(utilities->RegisterOutputDataset(dataset.Get(), 0), S_OK);
}

TEST(Utilities, CheckOutputValue) {
    TempFolder folder;
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    auto file = Make<IGPDataType>(CLSID_FileDataType);
    // The file does not exist yet, which is normal for an output; it is enough that its folder
    // does.
    EXPECT_EQ(utilities->CheckOutputValue(ValueFromText(file.Get(), U16(folder.Path("a.nc"))).Get()), S_OK);
    // The folder "no" was never created, so the file could not be written there.
    EXPECT_EQ(utilities->CheckOutputValue(ValueFromText(file.Get(), U16(folder.Path("no/a.nc"))).Get()),
              E_FAIL);
    EXPECT_EQ(utilities->CheckOutputValue(ValueFromText(file.Get(), u"").Get()), E_INVALIDARG);
    // A path under in_memory passes although no such folder was made, so the folder check does not
    // apply to it.
    EXPECT_EQ(utilities->CheckOutputValue(ValueFromText(file.Get(), u"in_memory/points").Get()), S_OK);
    EXPECT_EQ(utilities->CheckOutputValue(nullptr), E_POINTER);
}

}  // namespace
