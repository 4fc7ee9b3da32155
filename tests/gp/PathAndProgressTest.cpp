// Inline path variables, the environment's paths, and the cancel tracker with its progressor.

#include <csignal>
#include <vector>

#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IPathUtility.h"
#include "platform/gp/ITrackCancel.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// Exercises the services that surround a running tool: replacing %name% variables in paths,
// keeping environment settings, and tracking progress and cancellation. The path tests set texts
// in an environment manager and pass it to the path utility under its paths interface, so the
// settings decide what a variable becomes. The tracker tests record progress through a callback
// and check that a cancel request reaches the helper which tools use to decide whether to stop.
// One of them sends the request from a signal handler through a global pointer.
TEST(PathUtility, ExpandsKnownVariablesAndKeepsOthers) {
    auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
    environment->PutEnvironmentText(u"workspace", u"/data/work");
    environment->PutEnvironmentText(u"scratchWorkspace", u"/data/scratch");
    auto paths = ComPtr<IGPEnvironmentPaths>::QueryFrom(environment);
    auto utility = Make<IPathUtility>(CLSID_PathUtility);
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    // Names match in any case, and %scratchFolder% takes its text from the scratchWorkspace
    // setting. A percent sign that opens no known name is kept, and the next one may still open a
    // variable. In "50%/%workspace%" the first two signs enclose only "/", so the first stays and
    // the second begins %workspace%, giving "50%//data/work". Replaced text is inserted as it is,
    // so doubled slashes are not merged.
    for (const Case& c : {
             Case{u"%workspace%/a.nc", u"/data/work/a.nc"},
             Case{u"%WORKSPACE%/%scratchFolder%", u"/data/work//data/scratch"},
             Case{u"%scratchWorkspace%", u"/data/scratch"}, Case{u"%unknown%/a.nc", u"%unknown%/a.nc"},
             Case{u"50%/%workspace%", u"50%//data/work"}, Case{u"%%workspace%", u"%/data/work"},
             Case{u"no variables", u"no variables"},
             Case{u"%extent%", u"%extent%"},  // an environment that is not set stays a variable
         }) {
        BString expanded;
        ASSERT_EQ(utility->ExpandText(c.text, paths.Get(), &expanded), S_OK);
        EXPECT_EQ(expanded.Str(), c.expected) << BString(c.text).Utf8();
    }
}

TEST(PathUtility, ExpandedValueKeepsItsKind) {
    auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
    environment->PutEnvironmentText(u"workspace", u"/w");
    auto file = ValueFromText(Make<IGPDataType>(CLSID_FileDataType).Get(), u"%workspace%/out.nc");
    auto utility = Make<IPathUtility>(CLSID_PathUtility);
    ComPtr<IGPValue> expanded;
    // The result is a separate value, so the caller's value keeps its variable and can be expanded
    // again under other settings.
    ASSERT_EQ(utility->ExpandInlineVariables(
                  file.Get(), ComPtr<IGPEnvironmentPaths>::QueryFrom(environment).Get(), expanded.Put()),
              S_OK);
    EXPECT_EQ(TextOf(expanded.Get()), u"/w/out.nc");
    EXPECT_EQ(TextOf(file.Get()), u"%workspace%/out.nc");  // the original is left alone
    ComPtr<IGPDataType> type;
    expanded->GetDataType(type.Put());
    BString name;
    type->GetName(&name);
    // The new value must still be a File and not turn into a plain string, since later steps go by
    // a value's type.
    EXPECT_EQ(name.Str(), u"File");
    BString path;
    EXPECT_EQ(utility->GetPath(expanded.Get(), -1, 0, &path), S_OK);
    EXPECT_EQ(path.Str(), u"/w/out.nc");
}

TEST(Environment, SettingsAndTheirTexts) {
    auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
    EXPECT_EQ(environment->PutEnvironmentText(u"extent", u"0 0 10 10"), S_OK);
    // The first number, 10, is greater than the third, 0, so the extent would run backwards. The
    // refused text must not replace the earlier one, which is read back below as "0 0 10 10".
    EXPECT_EQ(environment->PutEnvironmentText(u"extent", u"10 0 0 10"), E_INVALIDARG);
    EXPECT_EQ(environment->PutEnvironmentText(u"noSuchSetting", u"x"), E_INVALIDARG);
    ComPtr<IGPEnvironment> extent;
    // The setting is stored as "extent" and found as "EXTENT", so the lookup ignores case.
    ASSERT_EQ(environment->FindEnvironment(u"EXTENT", extent.Put()), S_OK);
    ComPtr<IGPValue> value;
    extent->GetValue(value.Put());
    EXPECT_EQ(TextOf(value.Get()), u"0 0 10 10");
    EXPECT_EQ(GPFunctionBase::GetOverwriteOutputs(environment.Get()), VARIANT_FALSE);
    environment->PutOverwriteOutputs(VARIANT_TRUE);
    EXPECT_EQ(GPFunctionBase::GetOverwriteOutputs(environment.Get()), VARIANT_TRUE);
    // Without an environment the answer is that outputs are not overwritten, the same as for a new
    // environment.
    EXPECT_EQ(GPFunctionBase::GetOverwriteOutputs(nullptr), VARIANT_FALSE);
    environment->PutConfigKeyword(u"DEFAULTS");
    EXPECT_EQ(GPFunctionBase::GetCONFIGKeyword(environment.Get()).Str(), u"DEFAULTS");
}

struct Progress {
    std::vector<LONG> positions;
    LONG maximum = 0;
};

// The callback receives its target as an untyped pointer, so the context registered with it must
// be a Progress that lives as long as reports can arrive.
void Record(void* context, LONG position, LONG, LONG maximum, const OLECHAR*) {
    auto* progress = static_cast<Progress*>(context);
    progress->positions.push_back(position);
    progress->maximum = maximum;
}

TEST(TrackCancel, ReportsProgressAndStopsOnCancel) {
    auto tracker = Make<ITrackCancel>(CLSID_TrackCancel);
    auto control = ComPtr<ITrackCancelControl>::QueryFrom(tracker);
    ASSERT_TRUE(control);
    Progress progress;
    control->SetProgressCallback(&Record, &progress);
    ComPtr<IStepProgressor> progressor;
    ASSERT_EQ(tracker->GetProgressor(progressor.Put()), S_OK);
    progressor->PutMaxRange(3);
    progressor->PutPosition(0);
    progressor->PutStepValue(1);
    progressor->Step();
    progressor->Step();
    // Setting the position reports 0 and the two steps of 1 report 1 and 2. Setting the range and
    // the step size adds no report, or the list would be longer.
    EXPECT_EQ(progress.positions, (std::vector<LONG>{0, 1, 2}));
    EXPECT_EQ(progress.maximum, 3);

    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    EXPECT_EQ(GPFunctionBase::CheckTrackCancel(tracker.Get(), messages.Get()), S_OK);
    tracker->Cancel();
    VARIANT_BOOL goOn = VARIANT_TRUE;
    tracker->Continue(&goOn);
    EXPECT_EQ(goOn, VARIANT_FALSE);
    // The helper turns the cancel request into E_ABORT and also adds a message of severity 100,
    // which is read from the list below.
    EXPECT_EQ(GPFunctionBase::CheckTrackCancel(tracker.Get(), messages.Get()), E_ABORT);
    LONG severity = 0;
    messages->GetMaxSeverity(&severity);
    EXPECT_EQ(severity, 100);
    tracker->Reset();
    // After the reset the same tracker can be used again, although the list still holds the
    // earlier error message.
    EXPECT_EQ(GPFunctionBase::CheckTrackCancel(tracker.Get(), messages.Get()), S_OK);
    // A tool run without a tracker cannot be cancelled, so a null tracker means go on.
    EXPECT_EQ(GPFunctionBase::CheckTrackCancel(nullptr, messages.Get()), S_OK);
}

// A signal handler gets only the signal number, so the tracker has to be reached through a global.
// The pointer owns nothing and must be set before the handler is installed.
ITrackCancel* signalTarget = nullptr;
void OnSignal(int) {
    signalTarget->Cancel();
}

TEST(TrackCancel, CanBeCancelledFromASignalHandler) {
    auto tracker = Make<ITrackCancel>(CLSID_TrackCancel);
    signalTarget = tracker.Get();
    auto previous = std::signal(SIGUSR1, &OnSignal);
    // The signal is handled on this thread before raise returns, so the result can be checked
    // without waiting.
    std::raise(SIGUSR1);
    // Restoring the handler comes before the pointer is cleared, so a late signal cannot reach
    // OnSignal with a null target.
    std::signal(SIGUSR1, previous);
    VARIANT_BOOL cancelled = VARIANT_FALSE;
    ComPtr<ITrackCancelControl>::QueryFrom(tracker)->IsCancelled(&cancelled);
    EXPECT_EQ(cancelled, VARIANT_TRUE);
    signalTarget = nullptr;
}

}  // namespace
