// The change of data that a selection on a layer with its own dimension information records with the
// host: one change on the layer's dataset, begun and ended, also when the selection fails; none while the
// host is busy with another change.

#include "module/layer_tools/DataChangeScope.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "module/layer_tools/GPSelectByDimension.h"
#include "module/toolkit/ToolIds.h"
#include "platform/carto/MapDocumentCommands.h"
#include "platform/gp/DataChangeLog.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;
using Tool = GPSelectByDimension;

// The log is shared by the whole process and keeps changes that have ended, so tests compare with
// a count taken beforehand instead of expecting absolute numbers.
std::size_t ChangeCount() {
    return DataChangeLog::Entries().size();
}

// A change the test begins itself, standing for another tool's.
struct OtherChange {
    LONG id = -1;
    ComPtr<IDataChangeRecord> record;
    OtherChange() { EXPECT_EQ(DataChangeLog::Begin(u"other", &id, record.Put()), S_OK); }
    // Ending the change here frees the host again when the test leaves the scope, even after a
    // failed assertion.
    ~OtherChange() { DataChangeLog::End(id); }
};

TEST(DataChangeScope, AnObjectThatIsNoDatasetIsItsOwnTargetAndABusyHostRecordsNothing) {
    ComPtr<IUnknown> object;
    ASSERT_EQ(AfCreateInstance(CLSID_GPMessages, object.Put()), S_OK);
    DataChangeScope unused;
    unused.End();  // ending a scope that began nothing is harmless
    EXPECT_EQ(unused.ResolveTargetDataset(nullptr), E_POINTER);

    const std::size_t before = ChangeCount();
    {
        // No call to End in this block: the destructor alone has to finish the change before the
        // entries are read below.
        DataChangeScope scope;
        EXPECT_EQ(scope.Begin(object.Get()), S_OK);
        EXPECT_TRUE(DataChangeLog::IsActive());
    }
    const auto entries = DataChangeLog::Entries();
    ASSERT_EQ(entries.size(), before + 1);
    // A messages object is no dataset and has no path, yet the change is recorded all the same.
    EXPECT_EQ(entries.back().targetPath, u"");
    EXPECT_TRUE(entries.back().ended) << "the scope's end finishes the change";

    // Declared before the scope and so destroyed after it, which keeps the host busy for the
    // scope's whole life.
    OtherChange other;
    DataChangeScope scope;
    // S_FALSE passes SUCCEEDED, so a caller that tests only for failure carries on without a
    // record.
    EXPECT_EQ(scope.Begin(object.Get()), S_FALSE);
    // This scope began nothing, so End must not close the change that someone else holds open.
    scope.End();
    // One entry comes from the block above and one from OtherChange; a third would mean that the
    // busy host had recorded the scope.
    EXPECT_EQ(ChangeCount(), before + 2) << "only the other change is recorded";
    EXPECT_TRUE(DataChangeLog::IsActive()) << "the other change stays active";
}

#ifdef NCGP_EXECUTABLE

class SelectionDataChange : public ::testing::Test {
  protected:
    // Runs the program to write a map document with the layer "grid" on the variable sst, which
    // Select then opens in this process.
    void SetUp() override {
        const NcgpOutcome added = RunNcgp("--map " + Quoted(map_) + " add grid " + Quoted(file_) + " sst");
        ASSERT_EQ(added.status, 0) << added.All();
    }
    void TearDown() override {
        std::remove(map_.c_str());
        std::remove((map_ + ".lock").c_str());
    }

    // Opens the layer from the map document, fills a tool's parameters and returns the result of
    // Execute, so that callers can check failures too. EXPECT is used because ASSERT needs a
    // function returning void.
    HRESULT Select(const std::u16string& rows) {
        ComPtr<IGPValue> layer;
        std::string error;
        EXPECT_EQ(MapDocumentCommands::OpenLayerValue(map_, u"grid", layer.Put(), &error), S_OK) << error;
        auto tool = CreateTool(CLSID_GPSelectByDimension);
        auto values =
            Values(tool.Get(), {{Tool::kDimensionValues, rows}, {Tool::kValueSelectionMethod, u"BY_INDEX"}});
        ComPtr<IUnknown> element;
        values->GetElement(Tool::kInLayerOrTable, element.Put());
        // The input gets the opened layer value itself, not a text naming it.
        if (auto edit = ComPtr<IGPParameterEdit>::QueryFrom(element)) edit->PutValue(layer.Get());
        ComPtr<ITrackCancel> cancel;
        ComPtr<IGPMessages> messages;
        AfCreateInstance(CLSID_TrackCancel, cancel.Put());
        AfCreateInstance(CLSID_GPMessages, messages.Put());
        return tool->Execute(values.Get(), cancel.Get(), nullptr, messages.Get());
    }

    std::string file_ = Fixture("time_depth_grid.nc");
    // The process id and test name keep tests that run side by side from sharing a document.
    std::string map_ = "/tmp/layer-tools-change-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

TEST_F(SelectionDataChange, OneSelectionRecordsOneChangeOnTheLayersDatasetAndEndsIt) {
    struct Case {
        const char16_t* rows;
        bool succeeds;
    };
    // The failing selection stands between two good ones: it must record and end its change as
    // well, and the third case shows that it did not leave the host busy.
    const Case cases[] = {{u"time 2;depth 1", true}, {u"nothing 0", false}, {u"time 1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(String816Helper::convert(c.rows));
        const std::size_t before = ChangeCount();
        EXPECT_EQ(SUCCEEDED(Select(c.rows)), c.succeeds);
        const auto entries = DataChangeLog::Entries();
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_NE(String816Helper::convert(entries.back().targetPath).find(file_), std::string::npos)
            << String816Helper::convert(entries.back().targetPath);
        EXPECT_TRUE(entries.back().ended);
        EXPECT_FALSE(DataChangeLog::IsActive());
    }

    OtherChange other;
    // Counted after OtherChange began, so its entry is already included and the selection must add
    // none.
    const std::size_t before = ChangeCount();
    EXPECT_EQ(Select(u"time 1"), S_OK) << "a busy host does not stop the selection";
    EXPECT_EQ(ChangeCount(), before);
}

#endif

}  // namespace
