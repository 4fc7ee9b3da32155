// The exporter of a new file refuses what it cannot write with a result and a message that says why, and
// leaves no file behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gp/DatasetNames.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPMessages.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "tests/export_tools/ExportScratch.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using export_test::Scratch;

// Builds an exporter for a new file the way a client of the interfaces would, then checks what it
// refuses. The factory turns a folder and a file name into a name object, whose connection
// properties set up a workspace object that is then asked for its exporter interface. The
// factory's result goes to the caller through "created", and a failure there ends the function
// with a null exporter. The tests look at the returned codes, at the texts left behind and at the
// scratch folder, which must stay empty.
ComPtr<INetCDFExporter> ExporterFor(const std::string& folder, const std::string& name, HRESULT* created) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    ComPtr<IUnknown> fileName;
    EXPECT_EQ(AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put()), S_OK);
    *created =
        factory->CreateNetCDFFile(BString::FromUtf8(folder), BString::FromUtf8(name), 0, 0, fileName.Put());
    if (FAILED(*created)) return {};
    VARIANT properties;
    ComPtr<IWorkspaceName>::QueryFrom(fileName)->GetConnectionProperties(&properties);
    ComPtr<IWorkspaceSetup> setup;
    EXPECT_EQ(AfCreateInstance(CLSID_NetCDFWorkspaceObject, setup.Put()), S_OK);
    EXPECT_EQ(setup->SetConnectionProperties(properties), S_OK);
    // The caller owns the VARIANT it was handed, so it is released here, after the workspace has
    // been given the properties.
    VariantClear(&properties);
    return ComPtr<INetCDFExporter>::QueryFrom(setup);
}

TEST(NetCDFExporterRefusal, NamingAFileInAFolderThatIsNotThereFailsWithTheFolder) {
    Scratch scratch;
    // Starts as success so that the failure checked below can only come from the factory call.
    HRESULT created = S_OK;
    ExporterFor(scratch.Path("missing") + "/", "out.nc", &created);
    EXPECT_TRUE(FAILED(created));
    EXPECT_NE(LastNetCDFError().find("missing"), std::string::npos) << LastNetCDFError();
    EXPECT_EQ(scratch.Files(), std::vector<std::string>{});
}

TEST(NetCDFExporterRefusal, NoInputAndALevelOutsideZeroToNineAreRefusedWithoutAFile) {
    Scratch scratch;
    HRESULT created = E_FAIL;
    auto exporter = ExporterFor(scratch.Folder().string() + "/", "out.nc", &created);
    ASSERT_TRUE(exporter);
    ComPtr<IGPMessages> messages;
    AfCreateInstance(CLSID_GPMessages, messages.Put());
    // The message object has to be attached before the export calls, since the texts checked at
    // the end are gathered from it.
    exporter->SetMessages(messages.Get());
    EXPECT_EQ(exporter->SetCompressionLevel(12), E_INVALIDARG);
    const BString name(u"v");
    EXPECT_EQ(exporter->ExportRaster(nullptr, name, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(exporter->ExportTable(nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(exporter->ExportFeatureClass(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    // All three refusals report to the same message object, so one text is searched for each
    // missing input.
    const std::string texts = layer_tools_test::AllMessageTexts(messages.Get());
    EXPECT_NE(texts.find("no raster was given"), std::string::npos) << texts;
    EXPECT_NE(texts.find("no table was given"), std::string::npos) << texts;
    EXPECT_NE(texts.find("no feature class was given"), std::string::npos) << texts;
    EXPECT_EQ(scratch.Files(), std::vector<std::string>{});
}

}  // namespace
