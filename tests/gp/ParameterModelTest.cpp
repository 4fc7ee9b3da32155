// Rules of the parameter model that the tools rely on: list parameters never unpack as null, packing null
// changes nothing, and no two parameters share a value object.

#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPListValue.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// Checks how parameters hold, create and copy their values, mostly through the pack and unpack
// helpers of GPFunctionBase. The tests build a data type, put it into a parameter, place the
// parameter in an array and address it by its index there. Object pointers are compared where
// identity matters, and texts are compared after one side was changed where independence matters.
// Two small builders supply the list types, a value table and a multivalue of strings.
ComPtr<IGPDataType> TwoColumnTableType() {
    auto type = Make<IValueTableDataType>(CLSID_ValueTableDataType);
    auto text = Make<IGPDataType>(CLSID_StringDataType);
    type->AddColumn(text.Get(), u"Dimension", 200, 0);
    type->AddColumn(text.Get(), u"Value", 100, 0);
    return ComPtr<IGPDataType>::QueryFrom(type);
}

// Sets the member type through the multivalue interface, then returns the same object under the
// general data type interface that parameters take.
ComPtr<IGPDataType> StringListType() {
    auto type = Make<IMultiValueDataType>(CLSID_MultiValueDataType);
    type->PutMemberDataType(Make<IGPDataType>(CLSID_StringDataType).Get());
    return ComPtr<IGPDataType>::QueryFrom(type);
}

TEST(ParameterModel, ListParameterWithoutValueUnpacksAsEmptyList) {
    // Both kinds of list type go through the same checks, because the rule must hold for value
    // tables and for multivalues.
    for (auto type : {TwoColumnTableType(), StringListType()}) {
        auto parameter = Make<IGPParameterEdit>(CLSID_GPParameterObject);
        parameter->PutDataType(type.Get());
        auto values = ArrayOf({parameter.Get()});
        ComPtr<IGPValue> value;
        // The parameter was given a type but no value, so the list returned here has to be created
        // from that type during the call.
        ASSERT_EQ(GPFunctionBase::UnpackGPValue(values.Get(), 0, value.Put()), S_OK);
        ASSERT_TRUE(value);
        VARIANT_BOOL empty = VARIANT_FALSE;
        value->IsEmpty(&empty);
        EXPECT_EQ(empty, VARIANT_TRUE);
        // The parameter keeps the list, so that a second read sees the same object.
        ComPtr<IGPValue> again;
        // If each read created its own list, entries added through the first pointer would be
        // missing from the second.
        GPFunctionBase::UnpackGPValue(values.Get(), 0, again.Put());
        EXPECT_EQ(again.Get(), value.Get());
    }
}

TEST(ParameterModel, ScalarParameterWithoutValueUnpacksAsNothing) {
    auto parameter = Make<IGPParameterEdit>(CLSID_GPParameterObject);
    parameter->PutDataType(Make<IGPDataType>(CLSID_StringDataType).Get());
    auto values = ArrayOf({parameter.Get()});
    ComPtr<IGPValue> value;
    // For a scalar, a missing value is reported with S_FALSE and a null pointer. S_FALSE passes
    // the SUCCEEDED macro, so a caller must test the pointer or the exact code before using the
    // value.
    EXPECT_EQ(GPFunctionBase::UnpackGPValue(values.Get(), 0, value.Put()), S_FALSE);
    EXPECT_FALSE(value);
    // The array holds one parameter, so index 1 is the first one past its end.
    EXPECT_EQ(GPFunctionBase::UnpackGPValue(values.Get(), 1, value.Put()), E_INVALIDARG);
    EXPECT_EQ(GPFunctionBase::UnpackGPValue(nullptr, 0, value.Put()), E_POINTER);
}

TEST(ParameterModel, PackingNullLeavesTheParameterUnchanged) {
    auto type = Make<IGPDataType>(CLSID_StringDataType);
    auto parameter = MakeParameter(u"p", 0, 0, type, ValueFromText(type.Get(), u"kept"));
    auto values = ArrayOf({parameter.Get()});
    // The null value is answered with S_FALSE rather than an error, and the text "kept" must still
    // be there afterwards.
    EXPECT_EQ(GPFunctionBase::PackGPValue(nullptr, values.Get(), 0), S_FALSE);
    BString text;
    EXPECT_TRUE(GPFunctionBase::GetBSTRValue(values.Get(), 0, &text));
    EXPECT_EQ(text.Str(), u"kept");
}

TEST(ParameterModel, OneValuePackedIntoTwoParametersIsNotShared) {
    auto type = Make<IGPDataType>(CLSID_StringDataType);
    auto a = MakeParameter(u"a", 0, 0, type);
    auto b = MakeParameter(u"b", 1, 0, type);
    auto values = ArrayOf({a.Get(), b.Get()});
    auto value = ValueFromText(type.Get(), u"layer");
    // The same object is packed twice. At least one of the two calls has to store a copy, or both
    // parameters would end up pointing at one value.
    ASSERT_EQ(GPFunctionBase::PackGPValue(value.Get(), values.Get(), 0), S_OK);
    ASSERT_EQ(GPFunctionBase::PackGPValue(value.Get(), values.Get(), 1), S_OK);
    ComPtr<IGPValue> first, second;
    GPFunctionBase::UnpackGPValue(values.Get(), 0, first.Put());
    GPFunctionBase::UnpackGPValue(values.Get(), 1, second.Put());
    EXPECT_NE(first.Get(), second.Get());
    // Changing the first value in place shows that the two are separate in content too: the second
    // still reads "layer".
    ComPtr<IGPString>::QueryFrom(first)->SetValue(u"changed");
    EXPECT_EQ(TextOf(second.Get()), u"layer");
}

TEST(ParameterModel, EveryDataTypeGivesANewEmptyValueEachTime) {
    for (const CLSID* clsid :
         {&CLSID_StringDataType, &CLSID_FileDataType, &CLSID_FolderDataType, &CLSID_BooleanDataType,
          &CLSID_LongDataType, &CLSID_DoubleDataType, &CLSID_DateDataType, &CLSID_WorkspaceDataType,
          &CLSID_ExtentDataType, &CLSID_FeatureClassDataType, &CLSID_TableDataType,
          &CLSID_RasterLayerDataType, &CLSID_LayerDataType, &CLSID_TableViewDataType,
          &CLSID_FeatureLayerDataType, &CLSID_RasterDatasetDataType, &CLSID_MultiValueDataType,
          &CLSID_ValueTableDataType}) {
        auto type = Make<IGPDataType>(*clsid);
        ComPtr<IGPValue> one, two;
        ASSERT_EQ(type->CreateEmptyValue(one.Put()), S_OK);
        ASSERT_EQ(type->CreateEmptyValue(two.Put()), S_OK);
        // A shared empty value would let one parameter's change show up in another, so each call
        // must create a new object.
        EXPECT_NE(one.Get(), two.Get());
        VARIANT_BOOL empty = VARIANT_FALSE;
        one->IsEmpty(&empty);
        EXPECT_EQ(empty, VARIANT_TRUE);
        // The value names its own type.
        ComPtr<IGPDataType> own;
        ASSERT_EQ(one->GetDataType(own.Put()), S_OK);
        BString expected, actual;
        type->GetName(&expected);
        own->GetName(&actual);
        // The types are compared by name and not by pointer, so a value may hand out a different
        // type object of the same kind.
        EXPECT_EQ(expected, actual);
    }
}

TEST(ParameterModel, ValueTableTakesTheColumnsOfItsParameterType) {
    auto table = Make<IGPValue>(CLSID_ValueTable);
    // The table is created without columns. It gets its two, Dimension and Value, when it is put
    // together with the parameter's type.
    auto parameter = MakeParameter(u"dimension_values", 0, 1, TwoColumnTableType(), table);
    LONG columns = 0;
    ComPtr<IValueTable>::QueryFrom(table)->GetColumnCount(&columns);
    EXPECT_EQ(columns, 2);
}

TEST(ParameterModel, CloneOfAListIsIndependent) {
    auto type = StringListType();
    auto list = ValueFromText(type.Get(), u"a;b");
    ComPtr<IClone> copy;
    ASSERT_EQ(ComPtr<IClone>::QueryFrom(list)->Clone(copy.Put()), S_OK);
    auto copied = ComPtr<IMultiValue>::QueryFrom(copy);
    // Removing entry 0 from the copy leaves "b" there, while the source must still read "a;b".
    // That fails if the clone shares its list of entries with the source.
    copied->Remove(0);
    EXPECT_EQ(TextOf(list.Get()), u"a;b");
    EXPECT_EQ(TextOf(ComPtr<IGPValue>::QueryFrom(copy).Get()), u"b");
}

TEST(ParameterModel, ParameterDescribesItselfForHelp) {
    auto domain = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    domain->AddStringCode(u"BY_INDEX", u"BY_INDEX");
    domain->AddStringCode(u"BY_VALUE", u"BY_VALUE");
    auto type = Make<IGPDataType>(CLSID_StringDataType);
    // The numbers 0 and 1 appear in the description below as "direction: input" and "kind:
    // optional".
    auto parameter =
        MakeParameter(u"value_selection_method", 0, 1, type, ValueFromText(type.Get(), u"BY_VALUE"),
                      ComPtr<IGPDomain>::QueryFrom(domain));
    parameter->PutDisplayName(u"Value Selection Method");
    BString text;
    ASSERT_EQ(ComPtr<IGPParameter>::QueryFrom(parameter)->Describe(&text), S_OK);
    // The whole text is compared, so the order of the lines, the line breaks between them, the " |
    // " between choices and the lack of a final line break are all fixed by this test.
    EXPECT_EQ(text.Str(),
              u"name: value_selection_method\nlabel: Value Selection Method\ndirection: input\ntype: String\n"
              u"kind: optional\ndefault: BY_VALUE\nchoices: BY_INDEX | BY_VALUE");
}

}  // namespace

namespace {

TEST(ParameterModel, ValueFromTextUsesTheCodedNamesFirst) {
    auto codes = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    auto boolean = Make<IGPDataType>(CLSID_BooleanDataType);
    // The two lists are matched by position: TRUE goes with INCLUDE_SUBDIRECTORIES and FALSE with
    // the other name. The boolean type turns the first list into values.
    codes->AddStringCodes(u"TRUE,FALSE", u"INCLUDE_SUBDIRECTORIES,DO_NOT_INCLUDE_SUBDIRECTORIES",
                          boolean.Get());
    auto parameter =
        MakeParameter(u"include_subdirectories", 0, 1, boolean, nullptr, ComPtr<IGPDomain>::QueryFrom(codes));
    BString error;
    // The text is in lower case while the name was registered in upper case, so names are matched
    // without regard to case. The boolean value behind the name is what gets stored, which is why
    // it reads "true" below.
    ASSERT_EQ(parameter->PutValueFromText(u"include_subdirectories", &error), S_OK);
    ComPtr<IGPValue> value;
    ComPtr<IGPParameter>::QueryFrom(parameter)->GetValue(value.Put());
    EXPECT_EQ(TextOf(value.Get()), u"true");
    VARIANT_BOOL altered = VARIANT_FALSE;
    ComPtr<IGPParameterState>::QueryFrom(parameter)->GetAltered(&altered);
    // Setting a value from text also has to mark the parameter as altered.
    EXPECT_EQ(altered, VARIANT_TRUE);
    // The code's value is copied, so the domain keeps its own.
    ComPtr<IGPBoolean>::QueryFrom(value)->SetValue(VARIANT_FALSE);
    // The parameter's value was just set to false. If the parameter held the domain's own object,
    // code 0 would now read "false" and the name would stand for the wrong value.
    ComPtr<IGPValue> code;
    codes->GetValue(0, code.Put());
    EXPECT_EQ(TextOf(code.Get()), u"true");

    // This is not one of the coded names, yet it is accepted, so the plain text of a value works
    // beside the names.
    ASSERT_EQ(parameter->PutValueFromText(u"false", &error), S_OK);
    EXPECT_EQ(parameter->PutValueFromText(u"sometimes", &error), E_INVALIDARG);
    EXPECT_FALSE(error.IsEmpty());
    // The refused text "sometimes" must leave the value from the last accepted call, "false", in
    // place.
    ComPtr<IGPParameter>::QueryFrom(parameter)->GetValue(value.Put());
    EXPECT_EQ(TextOf(value.Get()), u"false");
}

}  // namespace
