// The statics of GPFunctionBase that touch outputs on disk, and the defaults a tool inherits.

#include <filesystem>

#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/IUID.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// DeleteOutput takes a data element, and the value made by the file type is one: the query only
// asks the same object for its other interface. The path need not exist, which the tests use to
// delete a file that is already gone.
ComPtr<IDataElement> ElementOf(const std::string& path) {
    auto value = ValueFromText(Make<IGPDataType>(CLSID_FileDataType).Get(), U16(path));
    return ComPtr<IDataElement>::QueryFrom(value);
}

TEST(DeleteOutput, RemovesAnExistingOutputOnlyWithOverwrite) {
    TempFolder folder;
    const std::string file = folder.File("out.nc");
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    // The refusal must come before anything is touched: the file is checked to be there still, and
    // only the same call with the overwrite flag set removes it.
    EXPECT_EQ(GPFunctionBase::DeleteOutput(ElementOf(file).Get(), VARIANT_FALSE, nullptr, messages.Get()),
              E_FAIL);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(GPFunctionBase::DeleteOutput(ElementOf(file).Get(), VARIANT_TRUE, nullptr, messages.Get()),
              S_OK);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Nothing there is nothing to do.
    EXPECT_EQ(GPFunctionBase::DeleteOutput(ElementOf(file).Get(), VARIANT_FALSE, nullptr, messages.Get()),
              S_OK);
}

TEST(DeleteOutput, TakesAShapefileWithItsCompanionsButNeverAFullFolder) {
    TempFolder folder;
    const std::string shp = folder.File("points.shp");
    const std::string dbf = folder.File("points.dbf");
    // Shares the extension of the companion file but not the name "points", so it shows that
    // companions are found by the name they have in common with the shapefile and not by extension
    // alone.
    const std::string other = folder.File("other.dbf");
    // Passes no message list, so a deletion that succeeds must not depend on having one.
    EXPECT_EQ(GPFunctionBase::DeleteOutput(ElementOf(shp).Get(), VARIANT_TRUE, nullptr, nullptr), S_OK);
    EXPECT_FALSE(std::filesystem::exists(dbf));
    EXPECT_TRUE(std::filesystem::exists(other));
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    // The folder still holds other.dbf. Even with overwriting allowed the call has to fail,
    // because deleting the folder with its contents would take files that the tool never wrote.
    EXPECT_EQ(
        GPFunctionBase::DeleteOutput(ElementOf(folder.Path()).Get(), VARIANT_TRUE, nullptr, messages.Get()),
        E_FAIL);
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(GenerateDefaultOutputPath, NamesTheOutputAfterTheInputAndNumbersItUntilFree) {
    TempFolder folder;
    // The blank is there on purpose: it is dropped from the generated name, which starts with
    // "seasurface".
    const std::string input = folder.File("sea surface.nc");
    // Takes the first candidate name, so the generator has to go on to "seasurface1.txt".
    folder.File("seasurface.txt");
    auto file = Make<IGPDataType>(CLSID_FileDataType);
    auto in = MakeParameter(u"in", GPParameterDirectionInput, 0, file, ValueFromText(file.Get(), U16(input)));
    auto out = MakeParameter(u"out", GPParameterDirectionOutput, 0, file);
    auto values = ArrayOf({in.Get(), out.Get()});
    // The array holds the input at index 0 and the output at index 1. The call takes the name from
    // the first and writes the path into the second, in this case within the folder that holds the
    // input.
    ASSERT_EQ(GPFunctionBase::GenerateDefaultOutputPath(nullptr, nullptr, values.Get(), values.Get(), nullptr,
                                                        1, 0, u".txt", 28),
              S_OK);
    BString text;
    GPFunctionBase::GetBSTRValue(values.Get(), 1, &text);
    EXPECT_EQ(text.Str(), U16(folder.Path("seasurface1.txt")));
    // A value the user gave is kept.
    out->PutAltered(VARIANT_TRUE);
    out->PutValue(ValueFromText(file.Get(), u"/mine.txt").Get());
    GPFunctionBase::GenerateDefaultOutputPath(nullptr, nullptr, values.Get(), values.Get(), nullptr, 1, 0,
                                              u".txt", 28);
    GPFunctionBase::GetBSTRValue(values.Get(), 1, &text);
    EXPECT_EQ(text.Str(), u"/mine.txt");
}

TEST(FunctionBaseStatics, NameAndExistenceTests) {
    TempFolder folder;
    const std::string existing = folder.File("fc.shp");
    auto text = Make<IGPDataType>(CLSID_StringDataType);
    auto name = MakeParameter(u"out_name", 0, 0, text, ValueFromText(text.Get(), u"sub/name"));
    auto values = ArrayOf({name.Get()});
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    // The check has no verdict of its own to return here; it reports into the list at the index of
    // the parameter, which is where the next line looks.
    GPFunctionBase::TestForSlashes(values.Get(), 0, messages.Get());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), GPMsgNameHasSeparator);

    auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
    // A list of its own for each check. The first list already holds the slash message at index 0,
    // which would hide whether this call reported anything.
    auto fresh = Make<IGPMessages>(CLSID_GPMessages);
    GPFunctionBase::TestExistance(U16(existing).c_str(), 0, nullptr, environment.Get(), fresh.Get());
    EXPECT_EQ(NumberOf(ParameterMessage(fresh.Get(), 0).Get()), GPMsgOutputExists);
    environment->PutOverwriteOutputs(VARIANT_TRUE);
    auto overwriting = Make<IGPMessages>(CLSID_GPMessages);
    GPFunctionBase::TestExistance(U16(existing).c_str(), 0, nullptr, environment.Get(), overwriting.Get());
    LONG count = 0;
    overwriting->GetCount(&count);
    // With overwriting on, the list stays empty: this check adds nothing for a fine parameter,
    // whereas InternalValidate leaves an empty message in its place.
    EXPECT_EQ(count, 0);
}

// A tool of the smallest shape: a component part of its own and the framework's defaults.
class MinimalTool final : public GPFunctionBase {
  public:
    MinimalTool() : GPFunctionBase(u"MinimalTool", ToolBaseGuid) {}
    // Refuses every interface, so the inherited defaults tested below have to work through the
    // virtual methods alone.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The tool lives on the stack of the test, so counting references must never delete it. AddRef
    // and Release therefore keep no count and report 1; this suits only an object whose lifetime
    // someone else controls.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT get_ParameterInfo(IArray** parameters) override {
        // Builds a new array at each call. The parameter gets an empty value from MakeParameter,
        // and that is what makes the validation below ask for a value.
        auto type = Make<IGPDataType>(CLSID_StringDataType);
        return ArrayOf({MakeParameter(u"p", 0, 0, type).Get()}).CopyTo(parameters);
    }
    HRESULT Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) override { return S_OK; }
};

TEST(FunctionBaseDefaults, ValidateRunsTheInternalValidationOverTheToolsParameters) {
    MinimalTool tool;
    BString name;
    tool.get_Name(&name);
    EXPECT_EQ(name.Str(), u"MinimalTool");
    ComPtr<IUID> dialog;
    ASSERT_EQ(tool.get_DialogCLSID(dialog.Put()), S_OK);
    // Zeroed first, so a match can only come from the id that the constructor handed to the base
    // class.
    GUID id{};
    dialog->GetValue(&id);
    EXPECT_TRUE(IsEqualGUID(id, ToolBaseGuid));

    ComPtr<IArray> values;
    tool.get_ParameterInfo(values.Put());
    ComPtr<IGPMessages> messages;
    // S_OK says that the validation ran, not that the parameters are fine. The missing value shows
    // only in the message list.
    EXPECT_EQ(tool.Validate(values.Get(), VARIANT_FALSE, nullptr, messages.Put()), S_OK);
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), GPMsgValueRequired);
    // The list is the only way for the findings to get out, so a call without a place for it is
    // refused.
    EXPECT_EQ(tool.Validate(values.Get(), VARIANT_FALSE, nullptr, nullptr), E_POINTER);
    // The first argument may be null, but the tool may not.
    EXPECT_EQ(GPFunctionBase::DialogStartup(nullptr, &tool, messages.Get()), S_OK);
    EXPECT_EQ(GPFunctionBase::DialogStartup(nullptr, nullptr, messages.Get()), E_POINTER);
}

}  // namespace
