// The loaded module through its entry points: class factories of the object map, the tool objects they make
// (stand-alone and aggregated), the module count and the IClassID companions.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "module/toolkit/IClassID.h"
#include "module/toolkit/ToolIds.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPFunction.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/StringTableRegistry.h"
#include "tests/host/LoadedModule.h"

namespace {

// Pairs a class identifier with the name its tool must report, so a factory that makes the wrong
// tool shows up as a mismatch.
struct MappedTool {
    const CLSID* clsid;
    const char16_t* toolName;
};

const std::vector<MappedTool>& MappedTools() {
    static const std::vector<MappedTool> tools = {
        {&CLSID_GPMakeNetCDFRasterLayer, u"MakeNetCDFRasterLayer"},
        {&CLSID_GPNetCDFProfilesToFeatureClass, u"NetCDFProfilesToFeatureClass"},
        {&CLSID_GPNetCDFTimeSeriesToFeatureClass, u"NetCDFTimeSeriesToFeatureClass"},
        {&CLSID_GPNetCDFTrajectoriesToFeatureClass, u"NetCDFTrajectoriesToFeatureClass"},
        {&CLSID_GPNetCDFPointsToFeatureClass, u"NetCDFPointsToFeatureClass"},
        {&CLSID_GPMakeOPeNDAPRasterLayer, u"MakeOPeNDAPRasterLayer"},
        {&CLSID_GPRasterToNetCDF, u"RasterToNetCDF"},
        {&CLSID_GPMakeNetCDFFeatureLayer, u"MakeNetCDFFeatureLayer"},
        {&CLSID_GPFeatureToNetCDF, u"FeatureToNetCDF"},
        {&CLSID_GPMakeNetCDFTableView, u"MakeNetCDFTableView"},
        {&CLSID_GPTableToNetCDF, u"TableToNetCDF"},
        {&CLSID_GPSelectByDimension, u"SelectByDimension"},
        {&CLSID_GPDescribeNetCDFFile, u"DescribeNetCDFFile"},
    };
    return tools;
}

const LoadedModule& Module() {
    return LoadedModule::Get();
}

// A failed call is recorded but does not stop the caller, which then holds whatever the call left
// in the pointer. Callers that loop over classes therefore check the result.
ComPtr<IClassFactory> Factory(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(Module().DllGetClassObject(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    return factory;
}

// An outer object that counts the references its inner tool forwards to it.
struct CountingOuter : IUnknown {
    // Starts at 1 for the test's own reference, so a value above 1 means that the inner tool has
    // passed references on.
    std::atomic<ULONG> refs{1};
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        // Refuses every interface, even IUnknown, which makes a forwarded query easy to recognize
        // by its result.
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Nothing is deleted at zero, because the object lives on the test's stack.
    ULONG Release() override { return --refs; }
};

// Checks the module count around each test, so a leaked tool or lock is reported by the test that
// caused it. Pointers local to a test body are released before TearDown runs, so they need no
// explicit cleanup.
class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(Module().DllCanUnloadNow(), S_OK) << "a tool of an earlier test lives on";
    }
    void TearDown() override { EXPECT_EQ(Module().DllCanUnloadNow(), S_OK) << "the test left a tool alive"; }
};

TEST_F(ModuleTest, EveryMappedClassGivesAFactoryAndATool) {
    for (const MappedTool& mapped : MappedTools()) {
        SCOPED_TRACE(BString(mapped.toolName).Utf8());
        ComPtr<IClassFactory> factory = Factory(*mapped.clsid);
        ASSERT_TRUE(factory);
        ComPtr<IGPFunction> tool;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IGPFunction, tool.PutVoid()), S_OK);
        // The tool just made keeps the module in use. It is released at the end of each round,
        // before the next class is tried.
        EXPECT_EQ(Module().DllCanUnloadNow(), S_FALSE);
        BString name;
        ASSERT_EQ(tool->get_Name(&name), S_OK);
        EXPECT_EQ(name.View(), std::u16string_view(mapped.toolName));
        // The identifier is read back through a second interface of the same tool, so name and
        // identifier must both belong to the mapped class.
        ComPtr<IClassID> classId = ComPtr<IClassID>::QueryFrom(tool);
        ASSERT_TRUE(classId);
        CLSID reported{};
        EXPECT_EQ(classId->GetClassID(&reported), S_OK);
        EXPECT_TRUE(IsEqualGUID(reported, *mapped.clsid));
        EXPECT_EQ(classId->GetClassID(nullptr), E_POINTER);
    }
}

TEST_F(ModuleTest, UnknownClassesAndInterfacesAreRefused) {
    CLSID unknown = CLSID_GPSelectByDimension;
    // Flipping the last byte leaves the rest equal to a real class, so a lookup that compared only
    // the leading fields would wrongly succeed.
    unknown.Data4[7] ^= 0xFF;
    // A non-null start value shows whether a refused call wrote to the output pointer.
    void* sentinel = &unknown;
    void* out = sentinel;
    EXPECT_EQ(Module().DllGetClassObject(unknown, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    // An unknown class leaves the output untouched, whereas a known class asked for a wrong
    // interface sets it to null, as the next call shows.
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(Module().DllGetClassObject(CLSID_GPSelectByDimension, IID_IGPFunction, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Module().DllGetClassObject(CLSID_GPSelectByDimension, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ModuleTest, FactoryAnswersIUnknownAndIClassFactoryWithItself) {
    ComPtr<IClassFactory> factory = Factory(CLSID_GPDescribeNetCDFFile);
    void* asUnknown = nullptr;
    void* asFactory = nullptr;
    ASSERT_EQ(factory->QueryInterface(IID_IUnknown, &asUnknown), S_OK);
    ASSERT_EQ(factory->QueryInterface(IID_IClassFactory, &asFactory), S_OK);
    // Both interfaces come back as one address, and it is the address of the factory itself.
    EXPECT_EQ(asUnknown, asFactory);
    EXPECT_EQ(asFactory, static_cast<void*>(factory.Get()));
    // The map's reference, ours, and the two just taken: AddRef gives 5.
    EXPECT_EQ(factory->AddRef(), 5u);
    // Gives back the extra reference from the AddRef above. The next two lines return the ones
    // taken by the queries, and the smart pointer returns the last of ours.
    factory->Release();
    static_cast<IUnknown*>(asUnknown)->Release();
    static_cast<IUnknown*>(asFactory)->Release();
    void* other = &asUnknown;
    EXPECT_EQ(factory->QueryInterface(IID_IGPFunction, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

// Follows one count through both faces: creation gives 1, the query 2, AddRef 3, and a release
// through the other face brings it back to 2.
TEST_F(ModuleTest, StandAloneFacesShareOneCount) {
    ComPtr<IClassFactory> factory = Factory(CLSID_GPSelectByDimension);
    IUnknown* own = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&own)), S_OK);
    IGPFunction* function = nullptr;
    ASSERT_EQ(own->QueryInterface(IID_IGPFunction, reinterpret_cast<void**>(&function)), S_OK);
    // The faces have different addresses, so the shared count can't be explained by their being
    // the same pointer.
    EXPECT_NE(static_cast<void*>(function), static_cast<void*>(own));
    EXPECT_EQ(function->AddRef(), 3u);
    EXPECT_EQ(own->Release(), 2u);
    // Asked through the function face, IUnknown is the object's own unknown.
    IUnknown* again = nullptr;
    ASSERT_EQ(function->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    // COM identity rests on this: whichever face is asked, IUnknown must come back as the same
    // pointer.
    EXPECT_EQ(again, own);
    again->Release();
    // The count goes from 2 to 1 here. The own pointer was given up earlier, so the function face
    // alone now keeps the tool alive.
    function->Release();
    EXPECT_EQ(Module().DllCanUnloadNow(), S_FALSE);
    // The last reference goes through the function face and must still destroy the whole tool;
    // TearDown confirms that the module count has dropped.
    EXPECT_EQ(function->Release(), 0u);
}

TEST_F(ModuleTest, RefusedInterfacesCreateNothing) {
    ComPtr<IClassFactory> factory = Factory(CLSID_GPMakeNetCDFRasterLayer);
    // IGPFunction2 is not answered by the tools' lookup; ISupportErrorInfo is refused by every tool.
    for (const IID* iid : {&IID_ISupportErrorInfo, &IID_IGPFunction2, &IID_IClassFactory}) {
        // Starts non-null, so the null found afterwards must have been written by the call.
        void* out = &factory;
        EXPECT_EQ(factory->CreateInstance(nullptr, *iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        // The factory is still held at this point, which shows that a factory reference does not
        // keep the module in use; only tools and server locks do in these tests.
        EXPECT_EQ(Module().DllCanUnloadNow(), S_OK);
    }
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IGPFunction, nullptr), E_POINTER);
    EXPECT_EQ(Module().DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, AggregationGivesTheOwnUnknownAndForwardsTheFunctionFace) {
    ComPtr<IClassFactory> factory = Factory(CLSID_GPDescribeNetCDFFile);
    CountingOuter outer;
    void* out = &outer;
    // With an outer object, only IUnknown may be requested at creation. Another interface is
    // refused before a tool is left behind.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IGPFunction, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(Module().DllCanUnloadNow(), S_OK);

    IUnknown* inner = nullptr;
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    // The inner tool takes no reference on its outer object. If it did, an outer that owns its
    // inner would form a cycle and neither could be freed.
    EXPECT_EQ(outer.refs.load(), 1u);
    IGPFunction* function = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IGPFunction, reinterpret_cast<void**>(&function)), S_OK);
    // The reference taken through the function face lands on the outer object.
    EXPECT_EQ(outer.refs.load(), 2u);
    function->AddRef();
    EXPECT_EQ(outer.refs.load(), 3u);
    function->Release();
    // The second release matches the reference from the query, and the first matches the AddRef.
    // Both reach the outer count, which returns from 3 to 1.
    function->Release();
    EXPECT_EQ(outer.refs.load(), 1u);
    // Queries through the function face go to the outer object, which gives nothing.
    void* viaFunction = &outer;
    // The function pointer is still valid without a reference of its own, because the inner
    // unknown keeps the tool alive.
    EXPECT_EQ(function->QueryInterface(IID_IUnknown, &viaFunction), E_NOINTERFACE);
    EXPECT_EQ(Module().DllCanUnloadNow(), S_FALSE);
    // The inner unknown has its own count, untouched by the traffic on the function face, so one
    // release ends the tool.
    EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(ModuleTest, ClassIdCompanionsKeepTheToolAlive) {
    ComPtr<IClassFactory> factory = Factory(CLSID_GPSelectByDimension);
    IUnknown* own = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&own)), S_OK);
    IClassID* first = nullptr;
    IClassID* second = nullptr;
    ASSERT_EQ(own->QueryInterface(IID_IClassID, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(own->QueryInterface(IID_IClassID, reinterpret_cast<void**>(&second)), S_OK);
    // Each query for IClassID makes a new companion object instead of returning a shared one.
    EXPECT_NE(first, second);
    // The two companions each hold one reference on the tool, so 3 becomes 2.
    EXPECT_EQ(own->Release(), 2u);
    EXPECT_EQ(Module().DllCanUnloadNow(), S_FALSE);
    CLSID clsid{};
    // Asked after the test has given up its own pointer, so the answer depends on the companion's
    // hold on the tool.
    EXPECT_EQ(second->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, CLSID_GPSelectByDimension));
    first->Release();
    EXPECT_EQ(Module().DllCanUnloadNow(), S_FALSE);
    // With the second companion gone, nothing holds the tool any more and TearDown must find the
    // module idle.
    second->Release();
}

TEST_F(ModuleTest, ServerLocksCountUntilTheyAreGivenBack) {
    ComPtr<IClassFactory> factory = Factory(CLSID_GPTableToNetCDF);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    // Two locks and one unlock leave one lock outstanding. A plain on/off flag would already
    // report the module as free here.
    EXPECT_EQ(Module().DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(Module().DllCanUnloadNow(), S_OK);
}

// Stands in for a class creator and fails every time, with the output cleared as COM expects.
HRESULT RefuseToCreate(REFIID, void** object) {
    *object = nullptr;
    return E_OUTOFMEMORY;
}

// An export tool whose unit names cannot be read is not made, and its constructor gives back the module
// count. Runs in a child process, as it takes the NetCDF helper out of the class table.
TEST_F(ModuleTest, AFailedConstructionLeavesNothingBehind) {
    // Fetched before the fork, so the child inherits a working factory and only the tool's
    // construction can fail.
    ComPtr<IClassFactory> factory = Factory(CLSID_GPRasterToNetCDF);
    // The child has its own copy of memory, so the replaced class table entry cannot affect later
    // tests in the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An export tool holds the geoprocessing utilities from its construction on.
        HostClassTable::Register(CLSID_GPUtilities, &RefuseToCreate);
        int marker = 0;
        void* out = &marker;
        const HRESULT hr = factory->CreateInstance(nullptr, IID_IGPFunction, &out);
        // Test assertions made in the child would not reach the parent's report, so the three
        // conditions are folded into the exit status. The creator's E_OUTOFMEMORY is expected to
        // surface as E_FAIL.
        const bool fine = hr == E_FAIL && out == nullptr && Module().DllCanUnloadNow() == S_OK;
        // _exit skips destructors and exit handlers, which would otherwise run a second time on
        // state copied from the parent.
        _exit(fine ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED is checked first, so a child killed by a signal also counts as a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "construction did not fail cleanly";
}

TEST(ModuleStrings, TheStringTableIsFoundUnderTheModuleHandle) {
    // Any address inside the module identifies it; an exported function is the one at hand.
    const HINSTANCE handle = ModuleFromAddress(reinterpret_cast<const void*>(Module().DllGetClassObject));
    ASSERT_NE(handle, nullptr);
    const std::pair<UINT, std::u16string_view> cases[] = {{2004, u"Input Layer or Table"},
                                                          {2035, u"Input Climate and Forecast Metadata"},
                                                          {2071, u"Spectrum-Full Bright"},
                                                          {2076, u"Output Description File"},
                                                          {2043, u""},
                                                          {2003, u""}};
    for (const auto& [id, text] : cases) {
        OLECHAR buffer[128] = {};
        const int length = LoadStringW(handle, id, buffer, 128);
        // The view is built from the returned length, so the identifiers expected to give no text
        // must return 0.
        EXPECT_EQ(std::u16string_view(buffer, length), text) << id;
    }
}

}  // namespace
