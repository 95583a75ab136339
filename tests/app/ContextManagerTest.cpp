// The dwell before context is shown: with a clock the test advances, and
// once with the toolkit's timer.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/LuaText.h"
#include "app/ContextManager.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

namespace
{
std::string Reports()
{
    // Each entry reads file|word|line, and entries are joined by commas in the order they were
    // reported.
    return qmtest::LuaText("dwell_reports", ",");
}

void ClearReports()
{
    qmtest::TakeLuaList("dwell_reports");
}

// A timer whose time passes only when the test says so.
class CTestClock : public CContextManager::IDwellTimer
{
public:
    explicit CTestClock(CContextManager& manager) : m_manager(manager) {}
    void Start(int milliseconds) override
    {
        m_interval = milliseconds;
        m_elapsed = 0;
        m_running = true;
    }
    void Stop() override { m_running = false; }
    bool IsRunning() const override { return m_running; }

    void Advance(int milliseconds)
    {
        // Time moves in steps that stop exactly at each expiry: with an interval of 1000,
        // Advance(2500) expires at 1000 and 2000 and leaves 500 elapsed. m_running is read again
        // each round because Expire may stop the clock.
        while (m_running && milliseconds > 0)
        {
            const int step = std::min(milliseconds, m_interval - m_elapsed);
            m_elapsed += step;
            milliseconds -= step;
            if (m_elapsed == m_interval)
            {
                // Without this reset a clock left running would get steps of zero and the loop
                // would never end. An interval of zero would do the same, so Start needs a
                // positive one.
                m_elapsed = 0;
                m_manager.Expire();
            }
        }
    }

private:
    CContextManager& m_manager;
    int m_interval = 0;
    int m_elapsed = 0;
    bool m_running = false;
};

class Dwell : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reports are kept in Lua, outside the fixture, so those of an earlier test would
        // still be there.
        ClearReports();
        auto clock = std::make_unique<CTestClock>(m_manager);
        // The manager takes ownership below; this raw pointer stays valid only while the manager
        // keeps this timer.
        m_clock = clock.get();
        m_manager.UseTimer(std::move(clock));
    }
    CContextManager m_manager;
    CTestClock* m_clock = nullptr;
};
}

TEST_F(Dwell, AWordRestingASecondIsReportedOnce)
{
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("word"), 4);
    m_clock->Advance(999);
    EXPECT_EQ("", Reports());
    // Moving inside the word, or to it on another line, changes nothing.
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("word"), 9);
    // This completes 999 + 1 = 1000 ms counted from the first call, and the report carries that
    // call's line, 4 and not 9.
    m_clock->Advance(1);
    EXPECT_EQ("/src/a.lua|word|4", Reports());
    EXPECT_FALSE(m_manager.IsWaiting());
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("word"), 4);
    m_clock->Advance(5000);
    EXPECT_EQ("/src/a.lua|word|4", Reports());
}

TEST_F(Dwell, AnotherWordOrFileRestartsTheWait)
{
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("first"), 1);
    m_clock->Advance(600);
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("second"), 1);
    // 1200 ms have passed in all, but only 600 of them on the second word.
    m_clock->Advance(600);
    EXPECT_EQ("", Reports());
    m_clock->Advance(400);
    EXPECT_EQ("/src/a.lua|second|1", Reports());

    // Away and back: the first word is reported again.
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("first"), 2);
    m_clock->Advance(1000);
    m_manager.DwellStart(wxT("/src/b.lua"), wxT("first"), 2);
    m_clock->Advance(1000);
    EXPECT_EQ("/src/a.lua|second|1,/src/a.lua|first|2,/src/b.lua|first|2", Reports());

    // Names of one file are one file.
    m_manager.DwellStart(wxT("/src/../src/b.lua"), wxT("first"), 3);
    // The path resolves to /src/b.lua, whose word was just reported, so no new wait begins.
    EXPECT_FALSE(m_manager.IsWaiting());
}

// A file name is never a template, and reaches the plugins as the file
// system's bytes.
TEST_F(Dwell, FileNamesAreComparedAsNamesAndReportedAsTheirBytes)
{
    ::setenv("QMX", "b", 1);
    // Were the name expanded, it would become /src/ab.lua, the next call would count as the same
    // file, and 600 + 400 ms would bring a report.
    m_manager.DwellStart(wxT("/src/a$QMX.lua"), wxT("word"), 4);
    m_clock->Advance(600);
    m_manager.DwellStart(wxT("/src/ab.lua"), wxT("word"), 4);
    m_clock->Advance(400);
    EXPECT_EQ("", Reports()) << "another file restarts the wait";
    m_clock->Advance(600);
    EXPECT_EQ("/src/ab.lua|word|4", Reports());
    ::unsetenv("QMX");
    ClearReports();

    // An é in UTF-8, the same letter as a single Latin-1 byte, and a stray byte that is not valid
    // UTF-8.
    const std::string names[] = {"/src/caf\xC3\xA9.lua", "/src/caf\xE9.lua", "/src/a\x80z.lua"};
    std::string expected;
    for (const std::string& name : names)
    {
        // Word and line stay the same, so the file name alone must start each new wait.
        m_manager.DwellStart(CLuaText::PathToWx(name), wxT("w"), 1);
        m_clock->Advance(1000);
        expected += (expected.empty() ? "" : ",") + name + "|w|1";
    }
    EXPECT_EQ(expected, Reports());
}

TEST_F(Dwell, EndingTheWaitReportsNothing)
{
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("word"), 1);
    m_manager.DwellEnd();
    m_clock->Advance(2000);
    EXPECT_EQ("", Reports());
    // The word was forgotten: it starts a new wait.
    m_manager.DwellStart(wxT("/src/a.lua"), wxT("word"), 1);
    EXPECT_TRUE(m_manager.IsWaiting());
}

TEST(DwellTimer, TheToolkitTimerReportsOnceAfterTheWait)
{
    ClearReports();
    CContextManager manager;
    manager.DwellStart(wxT("/src/real.lua"), wxT("timer"), 7);
    // No test clock is installed here, so real time has to pass while the event loop runs to
    // deliver the timer's event.
    ASSERT_TRUE(qmtest::PumpUntil([] { return !Reports().empty(); }));
    EXPECT_FALSE(manager.IsWaiting());
    EXPECT_EQ("/src/real.lua|timer|7", Reports());
}
