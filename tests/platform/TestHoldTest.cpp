// The test hold stays out of a user's way: only a file a test made for it
// starts one, a hold ends at its bound, and only one place in the tree knows
// how a test asks for it; the status line knows nothing of it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "platform/TestHold.h"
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
    int told = 0;
    std::string heldFileSaid;
    bool hadToLetGo = false;

    void Advance(std::uint64_t)
    {
        if (++told != releaseAt)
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
        setenv(CTestHold::kFileVariable, file.c_str(), 1);
        setenv(CTestHold::kStageVariable, stage, 1);
    }
    ~HoldAsked()
    {
        unsetenv(CTestHold::kFileVariable);
        unsetenv(CTestHold::kStageVariable);
    }
};

std::string Bytes(const wxString& path)
{
    return std::string(path.fn_str());
}
}

// A file that says nothing yet, of the user's, with one name, holds the
// work; anything else the variable may name (a link to such a file, a
// second name of it, a file that already holds text, a folder, a pipe)
// neither holds it nor is written.
TEST(TestHold, OnlyAFileTheTestMadeHoldsAndALinkIsNeitherFollowedNorWritten)
{
    const std::string folder = Bytes(qmtest::MakeTempDir(wxT("hold")));
    const std::string target = folder + "/made.hold";
    struct SCase
    {
        const char* name;
        std::function<std::string()> make;
        bool holds;
    };
    const std::vector<SCase> cases = {
        {"a fresh empty file", [&] { return target; }, true},
        {"a link to a fresh empty file",
         [&] {
             const std::string link = folder + "/link.hold";
             EXPECT_EQ(0, symlink(target.c_str(), link.c_str()));
             return link;
         },
         false},
        {"a second name of a fresh empty file",
         [&] {
             const std::string second = folder + "/second.hold";
             EXPECT_EQ(0, link(target.c_str(), second.c_str()));
             return second;
         },
         false},
        {"a file that holds text already",
         [&] {
             EXPECT_TRUE(qmtest::WriteFile(wxString::FromUTF8(target), "the user's notes\n"));
             return target;
         },
         false},
        {"a folder", [&] { return folder; }, false},
        {"a pipe",
         [&] {
             const std::string pipe = folder + "/pipe.hold";
             EXPECT_EQ(0, mkfifo(pipe.c_str(), 0600));
             return pipe;
         },
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(target), ""));
        const std::string named = c.make();
        const std::string before = qmtest::ReadFile(wxString::FromUTF8(target));
        const HoldAsked asked(named, "save");
        SHeldWork work(named, c.holds ? 3 : 4000);
        CTestHold("/work/file.c").At(CTestHold::EStage::Save, work);
        if (c.holds)
        {
            EXPECT_EQ(3, work.told) << "the work was held until the test let it go";
            EXPECT_EQ("held save /work/file.c\n", work.heldFileSaid);
            continue;
        }
        EXPECT_EQ(0, work.told) << "the work was held";
        EXPECT_FALSE(work.hadToLetGo);
        EXPECT_EQ(before, qmtest::ReadFile(wxString::FromUTF8(target))) << "the file behind it was written";
        EXPECT_FALSE(CTestHold::Tell("tab /work/file.c 1 2")) << "the program wrote there";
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
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(file), ""));
        const HoldAsked asked(file, stage);
        SHeldWork work(file);
        CTestHold hold("/work/file.c", std::chrono::milliseconds(100));
        hold.At(std::string(stage) == "read" ? CTestHold::EStage::Read : CTestHold::EStage::Save, work);
        EXPECT_FALSE(work.hadToLetGo) << "the hold ran past its bound";
        EXPECT_GT(work.told, 0) << "the work was not held at all";
        EXPECT_EQ(std::string("held ") + stage + " /work/file.c\n", qmtest::ReadFile(wxString::FromUTF8(file)));
        EXPECT_TRUE(CTestHold::Tell("tab /work/file.c 1 2")) << "the program tells a hold's file";
    }
    EXPECT_LE(std::chrono::milliseconds(CTestHold::kBound), std::chrono::minutes(10))
        << "a forgotten file holds a work for long";
}

// The names of the variables are spelt once, in the hold's header: the
// program, the module and the tests take them from there. The status line
// neither reads them nor writes for a test, and so needs no frame.
TEST(TestHold, OnePlaceKnowsHowATestAsksAndTheStatusLineKnowsNothingOfIt)
{
    namespace fs = std::filesystem;
    const fs::path source(QM_SOURCE_DIR);
    std::vector<std::string> spelling;
    for (auto entry = fs::recursive_directory_iterator(source); entry != fs::recursive_directory_iterator(); ++entry)
    {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() && (name.rfind("build", 0) == 0 || name == ".git"))
        {
            entry.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry->path().extension().string();
        if (!entry->is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".lua" &&
                                          extension != ".py" && extension != ".txt" && extension != ".cmake"))
            continue;
        std::ifstream in(entry->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(CTestHold::kFileVariable) != std::string::npos)
            spelling.push_back(fs::relative(entry->path(), source).string());
    }
    EXPECT_EQ(std::vector<std::string>{"platform/TestHold.h"}, spelling);
    for (const char* file : {"app/StatusLine.h", "app/StatusLine.cpp"})
    {
        std::ifstream in(source / file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << file;
        for (const char* trace : {"TestHold", "getenv", "app/MainFrm.h", "QM_TEST", "CloseButtonOf"})
            EXPECT_EQ(std::string::npos, text.find(trace)) << file << " holds " << trace;
    }
}
