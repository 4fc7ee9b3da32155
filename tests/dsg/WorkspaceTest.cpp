/*
 * The workspace holds the entries found among a list of files and folders, and these tests check
 * how it brings that list up to date and what it reports. ReconcileEntries compares the inputs,
 * feature type and document with what is held, changes what differs and returns a log of that
 * call. Most tests call it repeatedly on one workspace, so each expectation depends on the calls
 * before it. Files that are to be altered are copied into a TempDir first, which leaves the
 * fixtures untouched.
 */
#include <netcdf.h>

#include <unistd.h>

#include <fstream>
#include <thread>

#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;
using VornNetCDFDSG::NetCDFWorkspace;

// Takes the messages of levels 1 to 2. Warnings are level 2, so they count as changes too.
std::vector<std::string> Changes(const std::shared_ptr<VornDSG::System::ILog>& log) {
    return log->Messages(1, 2);
}

// Reduces entries to bare file names in workspace order; the folder a file came from is not
// visible in the result.
std::vector<std::string> Names(const std::vector<std::shared_ptr<VornDSG::DsgEntry>>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e->Path().filename().string());
    return out;
}

// Pushes a file's modification time forward, as a rewrite would.
void Touch(const std::filesystem::path& p) {
    // The step is relative to the file's present time and large enough for file systems with
    // coarse timestamps. Content and size stay the same, so the time is the one sign of a change.
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(5));
}

// The copies are made out of order and with mixed extensions to show the folder rules: files come
// sorted by name, the extension matches in any case, and .nc4 counts as NetCDF.
TEST(Workspace, FoldersInOrderWithAndWithoutSubfolders) {
    TempDir dir;
    dir.Copy("timeseries_orthogonal.nc", "b.nc");
    dir.Copy("timeseries_indexed.nc", "a.NC");
    dir.Copy("timeseries_single.nc", "sub/c.nc4");
    dir.Copy("profile_orthogonal.nc", "p.nc");  // another feature type: passed over
    dir.Copy("timeseries_single.nc", "ignored.txt");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the workspace looks at the folder.
    std::ofstream(dir.Path() / "junk.nc") << "not a NetCDF file";

    NetCDFWorkspace ws;
    auto log = ws.ReconcileEntries({dir.Path()}, VornDSG::eTimeSeries, nullptr, false);
    EXPECT_EQ(Names(ws.Entries(VornDSG::eTimeSeries)), (std::vector<std::string>{"a.NC", "b.nc"}));
    // ignored.txt causes no warning, because its extension rules it out before it is opened.
    EXPECT_EQ(log->Messages(2, 2).size(), 2u);  // junk.nc and p.nc
    // p.nc is a valid profile file, but the workspace keeps just the feature type it was asked
    // for.
    EXPECT_TRUE(ws.Entries(VornDSG::eProfile).empty());

    log = ws.ReconcileEntries({dir.Path()}, VornDSG::eTimeSeries, nullptr, true);
    EXPECT_EQ(Names(ws.Entries(VornDSG::eTimeSeries)), (std::vector<std::string>{"a.NC", "b.nc", "c.nc4"}));
    EXPECT_EQ(Changes(log).size(), 1u);  // c.nc4 added; the rest unchanged and the warnings not repeated

    // Named inputs first, in the order given, then a folder's files; a file already listed is not repeated.
    log = ws.ReconcileEntries({dir.Path() / "b.nc", dir.Path()}, VornDSG::eTimeSeries, nullptr, true);
    // b.nc is named and also lies in the folder. It takes the place of its first mention, and the
    // folder then adds a.NC and c.nc4.
    EXPECT_EQ(Names(ws.Entries(VornDSG::eTimeSeries)), (std::vector<std::string>{"b.nc", "a.NC", "c.nc4"}));
}

TEST(Workspace, LogIsEmptyExactlyWhenNothingChanged) {
    TempDir dir;
    const auto a = dir.Copy("timeseries_orthogonal.nc", "a.nc");
    const auto b = dir.Copy("timeseries_contiguous.nc4", "b.nc");
    NetCDFWorkspace ws;
    EXPECT_EQ(Changes(ws.ReconcileEntries({a, b}, VornDSG::eTimeSeries, nullptr, false)).size(), 2u);
    EXPECT_TRUE(Changes(ws.ReconcileEntries({a, b}, VornDSG::eTimeSeries, nullptr, false)).empty());
    Touch(b);
    const auto changed = Changes(ws.ReconcileEntries({a, b}, VornDSG::eTimeSeries, nullptr, false));
    ASSERT_EQ(changed.size(), 1u);
    // The message has to name the touched file; the unchanged a.nc is not mentioned.
    EXPECT_NE(changed[0].find("b.nc"), std::string::npos);
    EXPECT_TRUE(Changes(ws.ReconcileEntries({a, b}, VornDSG::eTimeSeries, nullptr, false)).empty());
    // A removed input, another feature type, another document: each is a change.
    EXPECT_EQ(Changes(ws.ReconcileEntries({a}, VornDSG::eTimeSeries, nullptr, false)).size(), 1u);
    const auto doc =
        VornNetCDFDSG::NcMLDocument::Parse("<netcdf><attribute name='x' value='1'/></netcdf>", "d");
    // The file itself is unchanged, but a document alters how it is read, so its entry has to be
    // renewed. Passing the same document again, as the next call does, is no change.
    EXPECT_FALSE(Changes(ws.ReconcileEntries({a}, VornDSG::eTimeSeries, doc, false)).empty());
    EXPECT_TRUE(Changes(ws.ReconcileEntries({a}, VornDSG::eTimeSeries, doc, false)).empty());

    const auto emptied = Changes(ws.SetEmpty());
    // Emptying reports the one entry that was dropped, and doing so again reports nothing.
    EXPECT_EQ(emptied.size(), 1u);
    EXPECT_TRUE(ws.Entries(VornDSG::eTimeSeries).empty());
    EXPECT_TRUE(Changes(ws.SetEmpty()).empty());
    // After emptying, the file counts as new although path and document are the same as before.
    EXPECT_EQ(Changes(ws.ReconcileEntries({a}, VornDSG::eTimeSeries, doc, false)).size(), 1u);
}

// Reconciling is all or nothing: when one named input fails, the call throws and the previous
// entries stay. All cases run on the same workspace, so a failure that left something behind would
// also show in the cases after it.
TEST(Workspace, NamedInputsThatCannotBeUsedThrowAndKeepTheWorkspace) {
    TempDir dir;
    const auto good = dir.Copy("timeseries_orthogonal.nc", "good.nc");
    const auto profile = dir.Copy("profile_orthogonal.nc", "profile.nc");
    const auto text = dir.Path() / "text.nc";
    std::ofstream(text) << "netcdf?";
    NetCDFWorkspace ws;
    ws.ReconcileEntries({good}, VornDSG::eTimeSeries, nullptr, false);
    struct Case {
        std::vector<std::filesystem::path> inputs;
        const char* message;
    };
    // The faulty input is the last of each list, because the loop expects the message to contain
    // the name of inputs.back(). In the first row good.nc precedes it, which shows that a usable
    // input does not rescue the call.
    const Case cases[] = {
        {{good, profile}, "featureType is profile, not timeSeries"},
        {{text}, "cannot be opened as NetCDF"},
        {{dir.Path() / "missing.nc"}, "input does not exist"},
        {{Fixture("ragged_overrun.nc")}, "add up to 4, more than the 3 observations of dimension obs"},
        {{Fixture("index_outside.nc")}, "ragged index idx of observation 2 is 2, outside the 2 instances"},
        {{Fixture("no_coordinate.nc")}, "no latitude"},
        {{Fixture("nometa.nc")}, "no featureType attribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string error =
            ErrorOf([&] { ws.ReconcileEntries(c.inputs, VornDSG::eTimeSeries, nullptr, false); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(c.inputs.back().filename().string()), std::string::npos) << error;
        EXPECT_EQ(Names(ws.Entries(VornDSG::eTimeSeries)), (std::vector<std::string>{"good.nc"}));
    }
}

// A file that cannot be read is a warning when a folder supplies it and an error when it is named.
// The named mention has to win although the folder comes first in the list. The warmed run covers
// the case where an earlier call has already passed the file over.
TEST(Workspace, ANamedInputIsRequiredEvenWhenAFolderListsItFirst) {
    TempDir dir;
    dir.Copy("timeseries_orthogonal.nc", "good.nc");
    const auto bad = dir.Path() / "bad.nc";
    std::ofstream(bad) << "not a NetCDF file";
    for (const bool warmed : {false, true}) {
        SCOPED_TRACE(warmed ? "after the folder alone" : "first reconcile");
        NetCDFWorkspace ws;
        if (warmed) ws.ReconcileEntries({dir.Path()}, VornDSG::eTimeSeries, nullptr, false);
        const std::string error = ErrorOf([&] {
            ws.ReconcileEntries({dir.Path(), bad}, VornDSG::eTimeSeries, nullptr, false);
        });
        EXPECT_NE(error.find("bad.nc"), std::string::npos) << error;
    }
}

// Permissions do not stop the superuser, so these cases show only when run as another user.
TEST(Workspace, UnreadableFoldersAreReportedWithTheirPath) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to the superuser";
    TempDir dir;
    dir.Copy("timeseries_orthogonal.nc", "top/a.nc");
    dir.Copy("timeseries_single.nc", "top/locked/b.nc");
    const auto top = dir.Path() / "top";
    const auto locked = top / "locked";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    NetCDFWorkspace ws;
    auto log = ws.ReconcileEntries({top}, VornDSG::eTimeSeries, nullptr, true);
    // A subfolder that cannot be read costs its own files and nothing else; a.nc next to it is
    // still listed.
    EXPECT_EQ(Names(ws.Entries(VornDSG::eTimeSeries)), (std::vector<std::string>{"a.nc"}));
    const auto warnings = log->Messages(2, 2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(locked.string() + ": folder cannot be read"), std::string::npos)
        << warnings[0];
    // The folder is still locked, but the same warning is not repeated, so the log counts as
    // unchanged.
    EXPECT_TRUE(Changes(ws.ReconcileEntries({top}, VornDSG::eTimeSeries, nullptr, true)).empty());

    // Now the named folder itself is unreadable, which is an error where the subfolder was a
    // warning.
    std::filesystem::permissions(top, std::filesystem::perms::none);
    const std::string error =
        ErrorOf([&] { ws.ReconcileEntries({top}, VornDSG::eTimeSeries, nullptr, true); });
    // rfind with position 0 tests whether the message begins with the text, so the path has to
    // come first.
    EXPECT_EQ(error.rfind(top.string() + ": folder cannot be read", 0), 0u) << error;
    // The outer folder has to be opened up first, since the inner one cannot be reached through it
    // otherwise. Without both steps the tree could not be deleted.
    std::filesystem::permissions(top, std::filesystem::perms::owner_all);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(Workspace, VariableNamesEveryEntryHas) {
    NetCDFWorkspace ws;
    ws.ReconcileEntries({Fixture("timeseries_orthogonal.nc"), Fixture("timeseries_incomplete.nc")},
                        VornDSG::eTimeSeries, nullptr, false);
    const auto entries = ws.Entries(VornDSG::eTimeSeries);
    ASSERT_EQ(entries.size(), 2u);
    // The result is the intersection over the entries passed in, not over everything the workspace
    // holds; the call with entries[0] alone therefore finds elevation_class again.
    EXPECT_EQ(ws.ObservationVariableNames(entries, 9), (std::vector<std::string>{"temp"}));
    EXPECT_TRUE(ws.InstanceVariableNames(entries, 9).empty());  // elevation_class is in the first file only
    EXPECT_EQ(ws.InstanceVariableNames({entries[0]}, 9), (std::vector<std::string>{"elevation_class"}));

    ws.ReconcileEntries({Fixture("point.nc4")}, VornDSG::ePoint, nullptr, false);
    const auto points = ws.Entries(VornDSG::ePoint);
    EXPECT_EQ(ws.InstanceVariableNames(points, 8), (std::vector<std::string>{"name"}));
    // The second argument selects what is returned: the same entries give one name for 8 and nine
    // for 9.
    EXPECT_EQ(ws.InstanceVariableNames(points, 9).size(), 9u);
    // Reconciling for points replaced the two time series, as the workspace holds one feature type
    // at a time.
    EXPECT_TRUE(ws.Entries(VornDSG::eTimeSeries).empty());
}

TEST(Workspace, AccessBracketsNestAndMetadataOutlivesThem) {
    TempDir dir;
    const auto file = dir.Copy("trajectory_single.nc", "t.nc");
    NetCDFWorkspace ws;
    // Access is bracketed twice to show that brackets nest: the inner EndAccess must not finish
    // what the outer BeginAccess started.
    ws.BeginAccess();
    ws.BeginAccess();
    ws.ReconcileEntries({file}, VornDSG::eTrajectory, nullptr, false);
    ws.EndAccess();
    ws.EndAccess();
    ws.EndAccess();  // one too many is harmless
    const auto entries = ws.Entries(VornDSG::eTrajectory);
    ASSERT_EQ(entries.size(), 1u);
    // All brackets are closed by now, so the variable list has to come from what the entry keeps
    // in memory.
    EXPECT_EQ(entries[0]->ObservationVariables()[0]->Name(), "sst");
    // The file is read again on demand, and refused once it has changed behind the workspace's back.
    EXPECT_EQ(ReadAll<VornDSG::TrajectoryFeature>(*entries[0], Filter()).size(), 1u);
    ws.EndAccess();
    // Releasing the file first forces OpenCursor to open it again, which is where the newer
    // modification time is noticed.
    entries[0]->ReleaseFile();
    Touch(file);
    EXPECT_NE(ErrorOf([&] { entries[0]->OpenCursor(Filter()); }).find("changed"), std::string::npos);
}

TEST(Workspace, TheProcessWorkspaceIsShared) {
    // Both calls have to return the same object, so that separate callers in the process see the
    // same entries.
    EXPECT_EQ(NetCDFWorkspace::s_GetInMemoryWorkspace(), NetCDFWorkspace::s_GetInMemoryWorkspace());
    EXPECT_EQ(NetCDFWorkspace::s_OpenNcMLDocument(""), nullptr);
}

}  // namespace
