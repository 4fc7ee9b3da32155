/*
 * Checks that map layers survive the way from JSON record to layer object, into a container, out
 * to a map file and back. LayerJson converts a single record, while the container answers a second
 * interface, IMapDocument, that saves and loads all its layers. MapDocumentCommands works from the
 * path of a saved file, so those tests save a map first. Most checks compare whole records, which
 * makes Record the common yardstick, and files live in a folder made for each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/carto/ILayer.h"
#include "platform/carto/ILayerContainer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/carto/LayerJson.h"
#include "platform/carto/MapDocumentCommands.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {

using nlohmann::json;

// A layer record as the map document keeps it; its data is never opened by these tests.
json Record(const std::string& name) {
    // Tests compare this record with what LayerJson writes, so it has to list the fields exactly
    // as they are written. A field added to the written form must be added here as well. The name
    // also serves as the dataset.
    return {
        {"name", name},
        {"kind", "raster"},
        {"flag", 0},
        {"dataConnection",
         {{"workspaceFactory", "NetCDF"},
          {"workspace", "/data/ocean.nc"},
          {"dataset", name},
          {"variable", "temp"},
          {"cellRegistration", "UPPER_LEFT"},
          {"x", "lon"},
          {"y", "lat"},
          {"band", ""},
          {"yFlag", true},
          {"dimensions", json::array({{{"name", "time"}, {"index", 1}, {"value", "2000-01-02T00:00:00"}},
                                      {{"name", "depth"}, {"index", 0}, {"value", "5"}}})}}},
        {"renderer",
         {{"type", "stretch"},
          {"stretchType", 3},
          {"band", 0},
          {"useStatistics", true},
          {"colorRamp",
           {{"name", "Spectrum-Full Bright"},
            {"stops", json::array({{{"position", 0.0}, {"rgb", {0, 0, 255}}},
                                   {{"position", 0.25}, {"rgb", {0, 255, 255}}},
                                   {{"position", 0.5}, {"rgb", {0, 255, 0}}},
                                   {{"position", 0.75}, {"rgb", {255, 255, 0}}},
                                   {{"position", 1.0}, {"rgb", {255, 0, 0}}}})}}},
          {"statistics", {{"minimum", -1.5}, {"maximum", 28.25}, {"mean", 12.0}, {"standardDeviation", 4.5}}},
          {"labels", json::array({"Low : -1.5", "High : 28.25"})}}}};
}

// On failure the pointer returned is empty and the reader's reason appears in the test output.
ComPtr<IUnknown> Layer(const json& record) {
    ComPtr<IUnknown> layer;
    std::string error;
    EXPECT_EQ(LayerJson::Read(record, layer.Put(), &error), S_OK) << error;
    return layer;
}

json Written(IUnknown* layer) {
    json out;
    std::string error;
    EXPECT_EQ(LayerJson::Write(layer, &out, &error), S_OK) << error;
    return out;
}

// Callers fill the map through this interface and query the same object for IMapDocument to save
// or load it.
ComPtr<ILayerContainer> Container() {
    ComPtr<ILayerContainer> map;
    EXPECT_EQ(AfCreateInstance(CLSID_LayerContainer, map.Put()), S_OK);
    return map;
}

// Gives each test a folder of its own, removed afterwards even when the test fails.
class MapDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("carto-map-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The wide form serves the document interface; Narrow gives the same path to the standard
    // streams and to MapDocumentCommands.
    std::u16string Path(const char* name) const { return BString::FromUtf8((dir_ / name).string()).Str(); }
    std::string Narrow(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(MapDocumentTest, SavedLayersReadBackAsTheyWere) {
    auto map = Container();
    // The temporary pointer is released at the end of this statement, so the layer lives on only
    // through the container's own reference.
    map->AddDefinition(Layer(Record("temp_Layer")).Get());
    map->AddDefinition(Layer(Record("second")).Get());
    auto document = ComPtr<IMapDocument>::QueryFrom(map);
    ASSERT_EQ(document->Save(Path("map.json").c_str()), S_OK);

    // Loading into a second container makes sure that the layers come from the file and not from
    // memory.
    auto again = Container();
    ASSERT_EQ(ComPtr<IMapDocument>::QueryFrom(again)->Load(Path("map.json").c_str()), S_OK);
    LONG count = 0;
    again->GetLayerCount(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IUnknown> first;
    again->GetLayer(0, first.Put());
    EXPECT_EQ(Written(first.Get()), Record("temp_Layer"));
    ComPtr<IUnknown> byName;
    EXPECT_EQ(again->GetLayerByName(u"SECOND", byName.Put()), S_OK);
    EXPECT_EQ(Written(byName.Get()), Record("second"));
    // No temporary file with this name, built from the process id, may be left beside the map
    // after a save.
    EXPECT_FALSE(std::filesystem::exists(Narrow("map.json") + ".tmp" + std::to_string(::getpid())));
}

TEST_F(MapDocumentTest, ALayerOfTheSameNameTakesThePlaceOfTheOldOne) {
    auto map = Container();
    map->AddDefinition(Layer(Record("a")).Get());
    map->AddDefinition(Layer(Record("b")).Get());
    // The name differs from the first layer's only in case, which counts as the same name. The new
    // layer takes index 0 and the count stays 2.
    json replaced = Record("A");
    replaced["dataConnection"]["variable"] = "salt";
    map->AddDefinition(Layer(replaced).Get());
    LONG count = 0;
    map->GetLayerCount(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IUnknown> first;
    map->GetLayer(0, first.Put());
    EXPECT_EQ(Written(first.Get())["dataConnection"]["variable"], "salt");
    ComPtr<IUnknown> none;
    // An unknown name is an answer and not an error: S_FALSE with an empty pointer. RemoveLayer
    // reports a name that is not there in the same way.
    EXPECT_EQ(map->GetLayerByName(u"c", none.Put()), S_FALSE);
    EXPECT_FALSE(none);
    EXPECT_EQ(map->RemoveLayer(u"B"), S_OK);
    EXPECT_EQ(map->RemoveLayer(u"B"), S_FALSE);
}

TEST_F(MapDocumentTest, AMissingFileIsAnEmptyMapAndABrokenOneChangesNothing) {
    auto map = Container();
    map->AddDefinition(Layer(Record("kept")).Get());
    auto document = ComPtr<IMapDocument>::QueryFrom(map);
    // The header is well formed, but the layer's name is a number, so the failure comes only once
    // the layers are read. The second file is valid JSON that is no map at all.
    std::ofstream(Narrow("broken.json"))
        << "{\"format\": \"ncgp-map\", \"version\": 1, \"layers\": [{\"name\": 3}]}";
    std::ofstream(Narrow("other.json")) << "[1, 2]";
    for (const char* name : {"broken.json", "other.json"}) {
        EXPECT_EQ(document->Load(Path(name).c_str()), E_INVALIDARG) << name;
        BString reason;
        document->GetLastErrorText(&reason);
        EXPECT_FALSE(reason.IsEmpty()) << name;
        LONG count = 0;
        map->GetLayerCount(&count);
        // The layer added before is still there, so a load may replace the contents only after the
        // whole file has been accepted.
        EXPECT_EQ(count, 1) << name;
    }
    // Unlike a broken file, a missing one does clear the map.
    EXPECT_EQ(document->Load(Path("missing.json").c_str()), S_FALSE);
    // Starting at -1 shows that the count of 0 was really written by the call.
    LONG count = -1;
    map->GetLayerCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(MapDocumentTest, AFailedSaveLeavesTheOldFileWhole) {
    auto map = Container();
    map->AddDefinition(Layer(Record("kept")).Get());
    auto document = ComPtr<IMapDocument>::QueryFrom(map);
    ASSERT_EQ(document->Save(Path("map.json").c_str()), S_OK);
    std::ifstream before(Narrow("map.json"));
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // Without write permission on the folder no file can be created or renamed in it, although the
    // existing file could still be overwritten in place. A save that did so would succeed here and
    // fail the test.
    std::filesystem::permissions(dir_,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The second layer makes the new contents differ from the old, so a write that got through
    // would be noticed.
    map->AddDefinition(Layer(Record("new")).Get());
    const HRESULT hr = document->Save(Path("map.json").c_str());
    // The rights come back before any check or skip can leave the test, because TearDown could not
    // empty the folder without them.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    // Permission bits do not stop the superuser, so the save may succeed and the checks below
    // would mean nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    EXPECT_TRUE(FAILED(hr));
    std::ifstream after(Narrow("map.json"));
    const std::string now((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, old);
}

TEST_F(MapDocumentTest, ShowPrintsTheConnectionTheDimensionsAndTheRenderer) {
    auto map = Container();
    map->AddDefinition(Layer(Record("temp_Layer")).Get());
    ASSERT_EQ(ComPtr<IMapDocument>::QueryFrom(map)->Save(Path("map.json").c_str()), S_OK);
    std::string text, error;
    ASSERT_EQ(MapDocumentCommands::ShowLayer(Narrow("map.json"), u"temp_layer", false, &text, &error), S_OK)
        << error;
    // Each fragment is searched for on its own, so their order is not checked. The colour ramp
    // entry has no line end and allows more text after the name. A mean of 12.0 is expected as
    // plain 12.
    for (const char* line :
         {"layer: temp_Layer\n", "  workspace: /data/ocean.nc (NetCDF)\n", "  variable: temp\n",
          "  x dimension: lon\n", "  y dimension: lat\n", "  band dimension: (none)\n",
          "  cell registration: UPPER_LEFT\n", "  time = 2000-01-02T00:00:00 (index 1)\n",
          "  depth = 5 (index 0)\n", "renderer: stretch\n", "  colour ramp: Spectrum-Full Bright",
          "  statistics: minimum -1.5, maximum 28.25, mean 12, standard deviation 4.5\n",
          "  label: Low : -1.5\n", "  label: High : 28.25\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    ASSERT_EQ(MapDocumentCommands::ShowLayer(Narrow("map.json"), u"temp_Layer", true, &text, &error), S_OK);
    // With the flag set, the output is the stored record itself as JSON.
    EXPECT_EQ(json::parse(text), Record("temp_Layer"));
    EXPECT_EQ(MapDocumentCommands::ShowLayer(Narrow("map.json"), u"nothing", false, &text, &error), S_FALSE);
    // The error text must name the layer that was not found.
    EXPECT_NE(error.find("nothing"), std::string::npos);
}

TEST_F(MapDocumentTest, KeptLayersAreListedAndTheirNamesTakenByTheEnvironment) {
    auto map = Container();
    map->AddDefinition(Layer(Record("first")).Get());
    map->AddDefinition(Layer(Record("second")).Get());
    ASSERT_EQ(ComPtr<IMapDocument>::QueryFrom(map)->Save(Path("map.json").c_str()), S_OK);
    std::vector<std::u16string> names;
    std::string error;
    ASSERT_EQ(MapDocumentCommands::ListLayers(Narrow("map.json"), &names, &error), S_OK);
    // Names are listed in the order in which the layers were added.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"first", u"second"}));

    ComPtr<IGPEnvironmentManager> environment;
    ASSERT_EQ(AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put()), S_OK);
    ASSERT_EQ(MapDocumentCommands::AddLayerNamesToEnvironment(Narrow("map.json"), environment.Get(), &error),
              S_OK);
    auto used = ComPtr<IGPEnvironmentNames>::QueryFrom(environment);
    VARIANT_BOOL free = VARIANT_TRUE;
    // Before each call the variable holds the opposite of the expected answer, so a call that
    // wrote nothing would fail. The first name is taken despite its different case.
    used->TestName(u"SECOND", 0, &free);
    EXPECT_EQ(free, VARIANT_FALSE);
    used->TestName(u"third", 0, &free);
    EXPECT_EQ(free, VARIANT_TRUE);
}

TEST_F(MapDocumentTest, AKeptLayerComesBackAsALayerValue) {
    auto map = Container();
    map->AddDefinition(Layer(Record("temp_Layer")).Get());
    ASSERT_EQ(ComPtr<IMapDocument>::QueryFrom(map)->Save(Path("map.json").c_str()), S_OK);
    ComPtr<IGPValue> value;
    std::string error;
    ASSERT_EQ(MapDocumentCommands::OpenLayerValue(Narrow("map.json"), u"temp_layer", value.Put(), &error),
              S_OK);
    BString text;
    value->GetAsText(&text);
    // The value's text is the name as stored, not the lower-case spelling it was opened with.
    EXPECT_EQ(text.Str(), u"temp_Layer");
    ComPtr<IUnknown> layer;
    ComPtr<IGPLayerOutputValue>::QueryFrom(value)->GetLayer(layer.Put());
    EXPECT_TRUE(ComPtr<IRasterLayerCarto>::QueryFrom(layer));
    EXPECT_EQ(MapDocumentCommands::OpenLayerValue(Narrow("map.json"), u"other", value.Put(), &error),
              S_FALSE);
    // The value still held the layer opened before, so a failed open has to empty it.
    EXPECT_FALSE(value);
}

TEST_F(MapDocumentTest, ALayerNeverLosesItsRendererToNothing) {
    auto layer = Layer(Record("a"));
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
    // The refusal must also leave the present renderer in place, which the next call confirms.
    EXPECT_EQ(definition->PutRenderer(nullptr), E_INVALIDARG);
    ComPtr<IRasterRendererOut> renderer;
    EXPECT_EQ(definition->GetRenderer(renderer.Put()), S_OK);
    EXPECT_TRUE(renderer);
}

TEST_F(MapDocumentTest, RecordsThatAreNoLayerAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        json record;
        const char* reason;
    };
    // Each record below differs from a good one in a single respect, so the reason can be traced
    // to that one change.
    json noWorkspace = Record("x");
    noWorkspace["dataConnection"].erase("workspace");
    json badRegistration = Record("x");
    badRegistration["dataConnection"]["cellRegistration"] = "MIDDLE";
    json badIndex = Record("x");
    // The index has to be a number. The reason is expected to name the dimension, time, so that a
    // user can tell which entry is wrong.
    badIndex["dataConnection"]["dimensions"][0]["index"] = "one";
    json unknownKind = Record("x");
    unknownKind["kind"] = "annotation";
    // A feature layer's connection names its variables, x and y; a raster's does not fit it.
    json feature = Record("x");
    feature["kind"] = "feature";
    json unknownRenderer = Record("x");
    unknownRenderer["renderer"] = {{"type", "hillshade"}, {"zFactor", 2}};
    const Case cases[] = {
        {"no workspace", noWorkspace, "workspace"},
        {"registration", badRegistration, "cellRegistration"},
        {"index", badIndex, "time"},
        {"kind", unknownKind, "kind"},
        {"feature with a raster's connection", feature, "variable"},
        {"renderer", unknownRenderer, "\"hillshade\""},
        {"no name", json::object(), "no name"},
    };
    for (const auto& c : cases) {
        ComPtr<IUnknown> layer;
        std::string error;
        EXPECT_EQ(LayerJson::Read(c.record, layer.Put(), &error), E_INVALIDARG) << c.what;
        EXPECT_FALSE(layer) << c.what;
        // Only a part of the message is compared, so its wording may change as long as it still
        // names the offending field or value.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
