// Ctrl-C during a run cancels it through the cancel tracker instead of ending the process.

#include <gtest/gtest.h>

#include <csignal>

#include "cli/InterruptCancel.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GpIds.h"
#include "platform/runtime/ClassTable.h"

TEST(InterruptCancel, AnInterruptCancelsTheTrackedRun) {
    ComPtr<ITrackCancel> tracker;
    ASSERT_EQ(AfCreateInstance(CLSID_TrackCancel, tracker.Put()), S_OK);
    tracker->PutCheckTime(0);
    VARIANT_BOOL goOn = VARIANT_FALSE;
    {
        ncgp::InterruptCancel guard(tracker.Get());
        ASSERT_EQ(tracker->Continue(&goOn), S_OK);
        EXPECT_EQ(goOn, VARIANT_TRUE);
        std::raise(SIGINT);
        tracker->Continue(&goOn);
        EXPECT_EQ(goOn, VARIANT_FALSE);
    }
    // Outside a run the interrupt has its usual meaning again.
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}
