// Coded-value, composite, file-extension and workspace domains.

#include "tests/gp/GPTestSupport.h"

namespace {

// Wraps plain text in a string value, because domains judge IGPValue objects and not text. The
// data type is a temporary that is released when the statement ends; only the value goes back to
// the caller.
ComPtr<IGPValue> Text(const char16_t* text) {
    return ValueFromText(Make<IGPDataType>(CLSID_StringDataType).Get(), text);
}

// Reduces a verdict to one number: 0 when the domain admits the value, 100 when it refuses it, and
// -1 when no message came back. MemberOf has to return S_OK for a refused value too, since the
// refusal travels in the message and not in the HRESULT.
LONG Membership(IGPDomain* domain, IGPValue* value) {
    ComPtr<IGPMessage> message;
    EXPECT_EQ(domain->MemberOf(value, message.Put()), S_OK);
    return LevelOf(message.Get());
}

TEST(CodedValueDomain, LooksUpValuesAndNamesWithoutRegardToCase) {
    auto domain = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    domain->AddStringCode(u"time", u"time");
    domain->AddStringCode(u"depth", u"Depth of water");

    BString name;
    EXPECT_EQ(domain->FindName(Text(u"TIME").Get(), &name), S_OK);
    EXPECT_EQ(name.Str(), u"time");
    // A miss is S_FALSE, which counts as a success code, so a caller has to compare with S_OK
    // instead of using SUCCEEDED. The string held "time" from the lookup before and must be empty
    // now, so that an old name cannot pass for a result.
    EXPECT_EQ(domain->FindName(Text(u"lat").Get(), &name), S_FALSE);
    EXPECT_TRUE(name.IsEmpty());

    ComPtr<IGPValue> value;
    EXPECT_EQ(domain->FindValue(u"depth of WATER", value.Put()), S_OK);
    EXPECT_EQ(TextOf(value.Get()), u"depth");
    EXPECT_EQ(domain->FindValue(u"nothing", value.Put()), S_FALSE);
    EXPECT_FALSE(value);

    EXPECT_EQ(domain->GetCode(1, &name), S_OK);
    EXPECT_EQ(name.Str(), u"Depth of water");
    // Two codes were added, so the valid indexes are 0 and 1. The value 2 is the first one past
    // the end, and -1 tests the lower bound that a signed index needs.
    EXPECT_EQ(domain->GetCode(2, &name), E_INVALIDARG);
    EXPECT_EQ(domain->GetCode(-1, &name), E_INVALIDARG);

    // Membership is asked through another interface of the same object, so the codes added above
    // are the ones MemberOf judges by.
    auto asDomain = ComPtr<IGPDomain>::QueryFrom(domain);
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"Time").Get()), 0);
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"lat").Get()), 100);
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"").Get()), 0);  // an empty value is for the required rule

    // Deleting ignores case as the lookups do: "TIME" removes the code stored as "time", and only
    // "depth" is left to count.
    EXPECT_EQ(domain->DeleteCode(Text(u"TIME").Get()), S_OK);
    LONG count = 0;
    domain->GetCodeCount(&count);
    EXPECT_EQ(count, 1);
}

TEST(CodedValueDomain, AddsCodesFromTwoLists) {
    auto domain = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    // The lists are paired by position: TRUE goes with the first name and FALSE with the second.
    // The blank after the comma must not become part of the second name, or the lookup below would
    // miss it. The data type turns each text of the first list into a boolean value.
    ASSERT_EQ(domain->AddStringCodes(u"TRUE,FALSE", u"INCLUDE_SUBDIRECTORIES, DO_NOT_INCLUDE_SUBDIRECTORIES",
                                     Make<IGPDataType>(CLSID_BooleanDataType).Get()),
              S_OK);
    ComPtr<IGPValue> value;
    ASSERT_EQ(domain->FindValue(u"do_not_include_subdirectories", value.Put()), S_OK);
    // Starts as true, so the false expected below can only have come from the value that was
    // found.
    VARIANT_BOOL flag = VARIANT_TRUE;
    ComPtr<IGPBoolean>::QueryFrom(value)->GetValue(&flag);
    EXPECT_EQ(flag, VARIANT_FALSE);
    // A boolean value belongs through its text.
    auto yes = ValueFromText(Make<IGPDataType>(CLSID_BooleanDataType).Get(), u"true");
    EXPECT_EQ(Membership(ComPtr<IGPDomain>::QueryFrom(domain).Get(), yes.Get()), 0);

    // Two values cannot be paired with one name. The call is refused as a whole: the count stays
    // at 2, so not even "a", which has a partner, is added.
    EXPECT_EQ(domain->AddStringCodes(u"a,b", u"a", nullptr), E_INVALIDARG);
    LONG count = 0;
    domain->GetCodeCount(&count);
    EXPECT_EQ(count, 2);
}

TEST(CompositeDomain, AdmitsWhatOneMemberAdmits) {
    auto names = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    names->AddStringCode(u"time", u"time");
    auto others = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    others->AddStringCode(u"depth", u"depth");
    auto composite = Make<ICompositeDomain>(CLSID_CompositeDomain);
    auto asDomain = ComPtr<IGPDomain>::QueryFrom(composite);
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"anything").Get()), 0);  // no members: no limits

    composite->AddDomain(ComPtr<IGPDomain>::QueryFrom(names).Get());
    composite->AddDomain(ComPtr<IGPDomain>::QueryFrom(others).Get());
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"DEPTH").Get()), 0);
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"lat").Get()), 100);

    ComPtr<IGPDomain> member;
    ASSERT_EQ(composite->GetDomain(0, member.Put()), S_OK);
    EXPECT_TRUE(ComPtr<ICodedValueDomain>::QueryFrom(member));
    EXPECT_EQ(composite->GetDomain(2, member.Put()), E_INVALIDARG);
    // Member 1 held "depth". Once it is replaced, both members know only "time", so the "depth"
    // admitted a moment ago is refused.
    EXPECT_EQ(composite->SetDomain(1, ComPtr<IGPDomain>::QueryFrom(names).Get()), S_OK);
    EXPECT_EQ(Membership(asDomain.Get(), Text(u"depth").Get()), 100);
    // A composite must not contain itself: its verdict depends on its members, so asking it would
    // never come to an end.
    EXPECT_EQ(composite->AddDomain(asDomain.Get()), E_INVALIDARG);
}

TEST(FileExtensionDomain, ComparesExtensionsWithoutRegardToCase) {
    auto extensions = Make<IFileExtensionDomain>(CLSID_FileExtensionDomain);
    extensions->AddExtension(u"nc");
    // An extension may be given with or without its dot; the description below lists both in the
    // same form.
    extensions->AddExtension(u".nc4");
    auto domain = ComPtr<IGPDomain>::QueryFrom(extensions);
    auto file = Make<IGPDataType>(CLSID_FileDataType);
    struct Case {
        const char16_t* path;
        LONG level;
    };
    // Only the extension of the last path part counts. "/d/a.nc.txt" ends in "txt", the dot in
    // "/d.nc/a" belongs to a folder, "/d/nc" has no dot, and in "/d/.nc" the dot starts the name
    // and so begins no extension.
    for (const Case& c : {Case{u"/d/a.nc", 0}, Case{u"/d/A.NC4", 0}, Case{u"/d/a.nc.txt", 100},
                          Case{u"/d.nc/a", 100}, Case{u"/d/nc", 100}, Case{u"/d/.nc", 100}}) {
        EXPECT_EQ(Membership(domain.Get(), ValueFromText(file.Get(), c.path).Get()), c.level)
            << BString(c.path).Utf8();
    }
    // A folder is no file, so the extensions do not apply to it.
    auto folder = ValueFromText(Make<IGPDataType>(CLSID_FolderDataType).Get(), u"/data/dir");
    EXPECT_EQ(Membership(domain.Get(), folder.Get()), 0);

    BString description;
    domain->GetDescription(&description);
    EXPECT_EQ(description.Str(), u"*.nc, *.nc4");

    auto any = Make<IFileExtensionDomain>(CLSID_FileExtensionDomain);
    // The star lifts the limit, so a file that matches no listed extension passes.
    any->AddExtension(u"*");
    EXPECT_EQ(Membership(ComPtr<IGPDomain>::QueryFrom(any).Get(), ValueFromText(file.Get(), u"x.tif").Get()),
              0);
    EXPECT_EQ(any->AddExtension(u""), E_INVALIDARG);
}

TEST(WorkspaceDomain, TellsFoldersFromMemory) {
    auto kinds = Make<IWorkspaceDomain>(CLSID_WorkspaceDomain);
    auto domain = ComPtr<IGPDomain>::QueryFrom(kinds);
    auto workspace = Make<IGPDataType>(CLSID_WorkspaceDataType);
    EXPECT_EQ(Membership(domain.Get(), ValueFromText(workspace.Get(), u"in_memory").Get()), 0);
    // Without a type the domain set no limits. The first type added turns it into a closed list,
    // which lets "/data" through and refuses "Memory".
    kinds->AddType(1);
    EXPECT_EQ(Membership(domain.Get(), ValueFromText(workspace.Get(), u"Memory").Get()), 100);
    EXPECT_EQ(Membership(domain.Get(), ValueFromText(workspace.Get(), u"/data").Get()), 0);
}

}  // namespace
