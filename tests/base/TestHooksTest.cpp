/*
 * Checks that scoped hooks nest: a CScopedTestHook replaces one member of the shared STestHooks
 * while it lives, then restores the value it found rather than the default.
 */
#include <chrono>
#include <gtest/gtest.h>

#include "base/TestHooks.h"

TEST(TestHooks, EachScopedHookPutsBackTheOneItReplaced)
{
    using std::chrono::milliseconds;
    ASSERT_FALSE(TestHooks().linkLauncher);
    {
        wxString outer;
        CScopedTestHook first(&STestHooks::linkLauncher, [&outer](const wxString& url) { outer = url; });
        CScopedTestHook deadline(&STestHooks::debuggerAnswerDeadline, milliseconds(300));
        {
            CScopedTestHook second(&STestHooks::linkLauncher, [](const wxString&) {});
            CScopedTestHook shorter(&STestHooks::debuggerAnswerDeadline, milliseconds(5));
            EXPECT_EQ(milliseconds(5), TestHooks().debuggerAnswerDeadline.load());
        }
        // The inner pair has gone, so the outer 300 ms and the recording launcher are back, not
        // the empty defaults.
        EXPECT_EQ(milliseconds(300), TestHooks().debuggerAnswerDeadline.load());
        TestHooks().linkLauncher(wxT("https://example.org"));
        EXPECT_EQ(wxT("https://example.org"), outer);
    }
    EXPECT_FALSE(TestHooks().linkLauncher);
    EXPECT_EQ(milliseconds::zero(), TestHooks().debuggerAnswerDeadline.load());
}
