// The test hold stays out of a user's way: only a file a test made for it
// starts one, reached without a link; a hold ends at a request to end and
// at its bound. (That one place knows how a test asks is checked with the
// layers: tests/support/check_test_asks.py.)
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "NamedFile.h"
#include "platform/TestHold.h"
#include "platform/TestsOnly.h"
#include "support/TestSupport.h"

namespace
{
// A work as the module's progress report is to the hold: told the same
// step again while held. The test lets it go as the program tests do, by
// removing the file, after `releaseAt` steps; a hold that should have ended
// by itself is let go after many more steps than its bound gives (each
// waits a moment first), and says so.
struct SHeldWork
{
    SHeldWork(const std::string& file, int release = 4000) : holdFile(file), releaseAt(release) {}

    std::string holdFile;
    int releaseAt;
    // From this step on, the program says at each step that a request to
    // end waits, as it does while one waits; 0: never.
    int requestFrom = 0;
    int told = 0;
    std::string heldFileSaid;
    bool hadToLetGo = false;

    void Advance(std::uint64_t)
    {
        ++told;
        if (requestFrom > 0 && told >= requestFrom)
            CTestHold::RequestToEnd();
        if (told != releaseAt)
            return;
        heldFileSaid = qmtest::ReadFile(wxString::FromUTF8(holdFile));
        hadToLetGo = releaseAt == 4000;
        std::remove(holdFile.c_str());
    }
    bool StopAsked() const { return false; }
};

// The variables as a test sets them, for as long as this lives.
class HoldAsked
{
public:
    HoldAsked(const std::string& file, const char* stage)
    {
        setenv(CTestsOnly::kHoldWork, file.c_str(), 1);
        setenv(CTestsOnly::kHoldWorkAt, stage, 1);
    }
    ~HoldAsked()
    {
        unsetenv(CTestsOnly::kHoldWork);
        unsetenv(CTestsOnly::kHoldWorkAt);
    }
};

std::string Bytes(const wxString& path)
{
    return std::string(path.fn_str());
}
}

// A file the test made for a hold (the mark alone), of the user's, with one
// name, holds the work; anything else the variable may name (a link to
// such a file, the file in a folder reached through a link, a second name
// of it, a file of the user's, empty or holding text, a folder, a pipe)
// neither holds it nor is written.
TEST(TestHold, OnlyAFileTheTestMadeHoldsAndALinkIsNeitherFollowedNorWritten)
{
    const std::string mark = CTestsOnly::kHoldMark;
    const namedfile::CNamedFile file(Bytes(qmtest::MakeTempDir(wxT("hold"))), "made.hold", mark);
    const std::string& folder = file.Folder();
    const auto holding = [&](const std::string& bytes) {
        return [&file, bytes] {
            EXPECT_TRUE(qmtest::WriteFile(wxString::FromUTF8(file.Path()), bytes));
            return file.Path();
        };
    };
    for (const namedfile::SWay& way : file.Ways({
             {"a file of the user's that holds text", holding("the user's notes\n"), false},
             {"an empty file of the user's", holding(""), false},
             {"the mark after the user's text", holding("the user's notes\n" + mark), false},
             {"a folder", [&] { return folder; }, false},
             {"a pipe",
              [&] {
                  const std::string pipe = folder + "/pipe.hold";
                  EXPECT_EQ(0, mkfifo(pipe.c_str(), 0600));
                  return pipe;
              },
              false},
         }))
    {
        SCOPED_TRACE(way.name);
        file.MakeAfresh();
        const std::string named = way.make();
        const std::string before = qmtest::ReadFile(wxString::FromUTF8(file.Path()));
        const HoldAsked asked(named, "save");
        SHeldWork work(named, way.isTheFile ? 3 : 4000);
        CTestHold("/work/file.c").At(CTestHold::EStage::Save, work);
        if (way.isTheFile)
        {
            EXPECT_EQ(3, work.told) << "the work was held until the test let it go";
            EXPECT_EQ(mark + "held save /work/file.c\n", work.heldFileSaid);
            continue;
        }
        EXPECT_EQ(0, work.told) << "the work was held";
        EXPECT_FALSE(work.hadToLetGo);
        EXPECT_EQ(before, qmtest::ReadFile(wxString::FromUTF8(file.Path()))) << "the file behind it was written";
        EXPECT_FALSE(file.MadeThroughALink());
        EXPECT_FALSE(CTestHold::Tell("tab /work/file.c 1 2")) << "the program wrote there";
    }
}

// A request to end lets every held work go on, at every stage (those no
// request stops too: a save, a reload filling its tab, the undo of a
// reload), whether it came while the work was held or before the hold
// began; the file stays, saying so.
TEST(TestHold, ARequestToEndEndsAHold)
{
    const std::string file = Bytes(qmtest::MakeTempDir(wxT("hold"))) + "/ended.hold";
    const struct
    {
        const char* stage;
        CTestHold::EStage held;
    } stages[] = {
        {"read", CTestHold::EStage::Read},   {"again", CTestHold::EStage::Again},
        {"fill", CTestHold::EStage::Fill},   {"save", CTestHold::EStage::Save},
        {"placed", CTestHold::EStage::Placed}, {"undo", CTestHold::EStage::Undo},
    };
    for (const auto& stage : stages)
        for (const int requestFrom : {1, 3})
        {
            SCOPED_TRACE(std::string(stage.stage) + (requestFrom == 1 ? ", the request waiting" : ", held first"));
            ASSERT_TRUE(qmtest::MakeHoldFile(wxString::FromUTF8(file)));
            const HoldAsked asked(file, stage.stage);
            SHeldWork work(file);
            work.requestFrom = requestFrom;
            CTestHold("/work/file.c").At(stage.held, work);
            EXPECT_EQ(requestFrom, work.told) << "the hold went on after the request";
            EXPECT_FALSE(work.hadToLetGo);
            EXPECT_EQ(CTestsOnly::kHoldMark + std::string("held ") + stage.stage + " /work/file.c\nrequest to end\n",
                      qmtest::ReadFile(wxString::FromUTF8(file)))
                << "said once";
        }
}

// A hold whose file stays (a test that forgot it, or never ran to its end)
// lets the work go on once its bound has passed, stage by stage, a save
// too, which no request stops.
TEST(TestHold, AForgottenHoldEndsAtItsBound)
{
    const std::string file = Bytes(qmtest::MakeTempDir(wxT("hold"))) + "/forgotten.hold";
    for (const char* stage : {"read", "save"})
    {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(qmtest::MakeHoldFile(wxString::FromUTF8(file)));
        const HoldAsked asked(file, stage);
        SHeldWork work(file);
        CTestHold hold("/work/file.c", std::chrono::milliseconds(100));
        hold.At(std::string(stage) == "read" ? CTestHold::EStage::Read : CTestHold::EStage::Save, work);
        EXPECT_FALSE(work.hadToLetGo) << "the hold ran past its bound";
        EXPECT_GT(work.told, 0) << "the work was not held at all";
        EXPECT_EQ(CTestsOnly::kHoldMark + std::string("held ") + stage + " /work/file.c\n",
                  qmtest::ReadFile(wxString::FromUTF8(file)));
        EXPECT_TRUE(CTestHold::Tell("tab /work/file.c 1 2")) << "the program tells a hold's file";
    }
    EXPECT_LE(std::chrono::milliseconds(CTestsOnly::kBound), std::chrono::minutes(10))
        << "a forgotten file holds a work for long";
}
