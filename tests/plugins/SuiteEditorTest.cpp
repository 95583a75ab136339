// The bundled plugin suite in a real frame: documents opened, edited and
// saved through the editor manager, as the suite's menu commands do.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <clocale>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include "SuiteTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/ScintillaView.h"
#include "panes/ContextScintilla.h"
#include "panes/ContextView.h"
#include "scripting/GlobalWindows.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "platform/WorkProgress.h"
#include "pluginhost/LuaCallBudget.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

using namespace suitetest;

namespace
{
const std::string kBom = "\xEF\xBB\xBF";

class Suite : public testing::Test
{
protected:
    void SetUp() override { m_frame = MakeSuiteFrame(); }
    void TearDown() override
    {
        // No tab may ask anything while the frame goes.
        DestroySuiteFrame(m_frame);
    }

    CScintillaView* Open(const wxString& path) { return suitetest::Open(m_frame, path); }
    bool Save() { return m_frame->GetEditorManager()->Save(); }

    CMainFrm* m_frame = nullptr;
};

// Typing at the end of the document, as a user does after Ctrl+End.
void TypeAtEnd(CScintillaView* view, const wxString& text)
{
    view->DocumentEnd();
    view->AddText(text);
}

struct SRoundTrip
{
    const char* name;
    std::string bytes;      // the file as it was
    const char* encoding;   // what the suite stores on the view
    int eolMode;
    const wchar_t* typed;   // typed at the end (line ends as the control inserts them)
    bool newLine;           // a line end typed before the text
    std::string saved;      // the file after saving
};
}

TEST_F(Suite, FilesRoundTripByteForByteInTheirEncodingAndLineEnds)
{
    const SRoundTrip cases[] = {
        {"utf8.txt", "h\xC3\xA9llo\n", "UTF-8", wxSTC_EOL_LF, L"\u00FCn\u20AC", false, "h\xC3\xA9llo\n\xC3\xBCn\xE2\x82\xAC"},
        {"latin1.txt", "caf\xE9\n", "Latin-1", wxSTC_EOL_LF, L"\u00E9t\u00E9", false, "caf\xE9\n\xE9t\xE9"},
        {"crlf.txt", "one\r\ntwo\r\n", "UTF-8", wxSTC_EOL_CRLF, L"three", true, "one\r\ntwo\r\n\r\nthree"},
        {"cr.txt", "one\rtwo", "UTF-8", wxSTC_EOL_CR, L"three", true, "one\rtwo\rthree"},
        {"bom.txt", kBom + "bom\n", "UTF-8 BOM", wxSTC_EOL_LF, L"x", false, kBom + "bom\nx"},
        {"empty.txt", "", "UTF-8", wxSTC_EOL_LF, L"new", false, "new"},
        {"nofinal.txt", "last line", "UTF-8", wxSTC_EOL_LF, L"more", true, "last line\nmore"},
        {"bytes.bin", std::string("\x80\x81\xFE\xFF\n", 5), "Latin-1", wxSTC_EOL_LF, L"", false,
         std::string("\x80\x81\xFE\xFF\n", 5)},
    };
    for (const SRoundTrip& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxString::FromUTF8(c.name), c.bytes);
        CScintillaView* view = Open(path);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(c.encoding, view->GetEncoding());
        EXPECT_EQ(c.eolMode, view->GetEOLMode());
        EXPECT_FALSE(view->GetModify());
        EXPECT_FALSE(view->CanUndo()) << "loading is not an edit to undo";
        if (c.newLine)
        {
            view->DocumentEnd();
            view->NewLine();
        }
        TypeAtEnd(view, c.typed);
        if (c.newLine || wxString(c.typed).length() > 0)
        {
            EXPECT_TRUE(view->GetModify());
        }
        EXPECT_TRUE(Save()) << TakePluginsOutput();
        EXPECT_EQ(c.saved, qmtest::ReadFile(path));
        EXPECT_FALSE(view->GetModify());
        m_frame->GetEditorManager()->Close();
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

TEST_F(Suite, ACharacterLatin1CannotHoldIsSavedAsUtf8OnlyWhenTheUserChoosesIt)
{
    const wxString path = MakeFile(wxT("latin1.txt"), "caf\xE9\nline two\n");
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("price: \u20AC"));
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    EXPECT_FALSE(Save());
    ASSERT_EQ(1u, boxes.Boxes().size()) << "the user is told why, in the box that offers the way out";
    const qmtest::MessageBoxRecorder::Box& box = boxes.Boxes()[0];
    EXPECT_TRUE(box.text.Contains(wxT("line 3 holds a character that Latin-1 cannot hold"))) << box.text;
    EXPECT_TRUE(box.text.Contains(wxT("UTF-8"))) << box.text;
    EXPECT_EQ(wxOK | wxCANCEL | wxCANCEL_DEFAULT, box.style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT));
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ("caf\xE9\nline two\n", qmtest::ReadFile(path)) << "nothing is written without the choice";
    EXPECT_EQ("Latin-1", view->GetEncoding());
    const wxString output = TakePluginsOutput();
    EXPECT_TRUE(output.Contains(wxT("line 3 holds a character that Latin-1 cannot hold"))) << output;
    wxArrayString left;
    EXPECT_EQ(1u, wxDir::GetAllFiles(wxFileName(path).GetPath(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN))
        << "no temporary file is left behind";

    boxes.SetAnswer(wxOK);
    EXPECT_TRUE(Save()) << TakePluginsOutput();
    EXPECT_EQ("caf\xC3\xA9\nline two\nprice: \xE2\x82\xAC", qmtest::ReadFile(path));
    EXPECT_EQ("UTF-8", view->GetEncoding()) << "later saves keep UTF-8";
    EXPECT_FALSE(view->GetModify());
    EXPECT_EQ(2u, boxes.Boxes().size());
}

TEST_F(Suite, SavingIntoAFolderThatTakesNoNewFileOverwritesInPlaceOnlyWhenTheUserChoosesIt)
{
    const wxString path = MakeFile(wxT("locked.c"), "int x;\n");
    ASSERT_EQ(0, ::link(qmtest::Narrow(path).c_str(), (qmtest::Narrow(path) + ".link").c_str()));
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("int y;\n"));
    const wxString folder = wxFileName(path).GetPath();
    qmtest::LockedFolder lock(folder);
    if (!lock.Locked())
        GTEST_SKIP() << "the file system cannot lock a folder";
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    EXPECT_FALSE(Save());
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ("int x;\n", qmtest::ReadFile(path));
    EXPECT_TRUE(m_frame->GetEditorManager()->GetCurrentScintillaView() == view);
    const wxString output = TakePluginsOutput();
    EXPECT_TRUE(output.Contains(wxT("Cannot save ") + path)) << output;

    // The user sees it at once, with the system's reason and what writing
    // in place risks; the status line says so too; the tab keeps its marker
    // and its text.
    const int probe = open(std::string((folder + wxT("/probe")).fn_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_LT(probe, 0) << "the folder took a new file";
    const wxString reason = wxString::FromUTF8(std::strerror(errno));
    ASSERT_EQ(1u, boxes.Boxes().size());
    const qmtest::MessageBoxRecorder::Box& box = boxes.Boxes()[0];
    EXPECT_TRUE(box.text.Contains(path)) << box.text;
    EXPECT_TRUE(box.text.Contains(reason)) << box.text << "\nreason: " << reason;
    EXPECT_TRUE(box.text.Contains(wxT("not atomic"))) << box.text;
    EXPECT_EQ(wxOK | wxCANCEL | wxCANCEL_DEFAULT, box.style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT));
    EXPECT_EQ(path + wxT(" was not saved."), m_frame->GetStatusBar()->GetStatusText(0));
    EXPECT_EQ(wxT("locked.c*"), view->GetTabText());
    EXPECT_EQ(wxT("int x;\nint y;\n"), view->GetText());

    boxes.SetAnswer(wxOK);
    EXPECT_TRUE(Save()) << TakePluginsOutput();
    EXPECT_EQ("int x;\nint y;\n", qmtest::ReadFile(path));
    EXPECT_EQ("int x;\nint y;\n", qmtest::ReadFile(path + wxT(".link"))) << "the file itself was written";
    EXPECT_FALSE(view->GetModify());
}

TEST_F(Suite, AFileChangedOnDiskSinceItWasOpenedIsOverwrittenOnlyWhenTheUserSays)
{
    const wxString path = MakeFile(wxT("shared.c"), "int x;\n");
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("int mine;\n"));
    // Another program writes the file; the user keeps the tab's text in the
    // reload dialog.
    ASSERT_TRUE(qmtest::WriteFile(path, "int theirs;\n"));
    view->ProcessModified(false);
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    EXPECT_FALSE(Save());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(path + wxT(" changed on disk since it was opened")))
        << boxes.Boxes()[0].text;
    EXPECT_EQ(wxOK | wxCANCEL | wxCANCEL_DEFAULT, boxes.Boxes()[0].style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT));
    EXPECT_EQ("int theirs;\n", qmtest::ReadFile(path));
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ(path + wxT(" was not saved."), m_frame->GetStatusBar()->GetStatusText(0));

    boxes.SetAnswer(wxOK);
    EXPECT_TRUE(Save()) << TakePluginsOutput();
    EXPECT_EQ("int x;\nint mine;\n", qmtest::ReadFile(path));
    // The save is the new version: the next one asks nothing.
    TypeAtEnd(view, wxT("int more;\n"));
    EXPECT_TRUE(Save());
    EXPECT_EQ(2u, boxes.Boxes().size());
}

namespace
{
// What another program does to a file as a shell does it: `>>`, `>`, chmod.
// The file stays the same file.
void AppendOutside(const wxString& path)
{
    std::FILE* file = std::fopen(qmtest::Narrow(path).c_str(), "ab");
    ASSERT_NE(nullptr, file);
    std::fputs("outside\n", file);
    std::fclose(file);
}

void OverwriteOutside(const wxString& path)
{
    std::FILE* file = std::fopen(qmtest::Narrow(path).c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("theirs\n", file);
    std::fclose(file);
}

void ChmodOutside(const wxString& path)
{
    ASSERT_EQ(0, chmod(qmtest::Narrow(path).c_str(), 0640));
}

// Runs the action once, at the first step a save tells (its first piece
// written, the file not yet replaced), while this lives.
class AtASavesFirstStep
{
public:
    explicit AtASavesFirstStep(std::function<void()> action)
        : m_action(std::move(action)), m_steps([this](const SWorkStep& step) {
              if (step.work == SWorkStep::EWork::Saving && !step.Ends() && m_action)
                  std::exchange(m_action, nullptr)();
          })
    {
    }

private:
    std::function<void()> m_action;
    StepsSeen m_steps;
};

// The boxes shown while this lives, answered in turn from the list (Cancel
// beyond it); what the list pairs with an answer happens while the user
// reads that box.
class ScriptedBoxes
{
public:
    struct SAnswer
    {
        int answer;
        std::function<void()> meanwhile;
    };

    explicit ScriptedBoxes(std::vector<SAnswer> answers)
        : m_answers(std::move(answers)),
          m_hook(&STestHooks::messageBox, [this](const wxString& text, const wxString&, long) {
              m_texts.push_back(text);
              if (m_texts.size() > m_answers.size())
                  return static_cast<int>(wxCANCEL);
              const SAnswer& answer = m_answers[m_texts.size() - 1];
              if (answer.meanwhile)
                  answer.meanwhile();
              return answer.answer;
          })
    {
    }

    const std::vector<wxString>& Texts() const { return m_texts; }

private:
    std::vector<SAnswer> m_answers;
    std::vector<wxString> m_texts;
    CScopedTestHook<CMessageBox::Interceptor> m_hook;
};

// The files in the folder, hidden ones included.
size_t FilesIn(const wxString& folder)
{
    wxArrayString files;
    return wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
}
}

// Another program writes the file while a save runs (the same file, as a
// shell's `>>` or `>` writes it): before the save puts its text in place
// (written in place, before its first byte) it asks as it asks about a
// change before it began. Cancel leaves the file as that program left it,
// with no temporary file beside it, and the tab unsaved, still holding the
// version it held. A version the user said Overwrite to is not asked about
// again; one newer than that is, also one that came while the user was
// asked. A text that changed while the user was asked is not the one
// written: the save is refused.
TEST_F(Suite, AFileChangedWhileItIsSavedIsReplacedOnlyWhenTheUserSays)
{
    using Action = void (*)(const wxString&);
    const wxString since = wxT(" changed on disk since it was opened");
    const wxString during = wxT(" changed on disk while it was saved");
    const wxString inPlace = wxT("not atomic");
    const wxString edited = wxT("the document changed while it was saved");
    CScintillaView* view = nullptr;
    wxString path;
    // The file as the other program last left it.
    std::string theirs;
    const auto append = [&] {
        AppendOutside(path);
        theirs = qmtest::ReadFile(path);
    };
    const auto edit = [&] {
        view->SetSelection(0, 1);
        view->ReplaceSelection(wxT("I"));
    };
    const struct
    {
        const char* name;
        bool large;       // of several pieces: the change comes after the first
        bool locked;      // its folder takes no new file: written in place
        Action before;    // before the save
        Action during;    // once its first piece is written
        std::vector<ScriptedBoxes::SAnswer> answers;
        std::vector<wxString> asked;
        bool saved;
    } cases[] = {
        {"appended, then Overwrite", false, false, nullptr, AppendOutside, {{wxOK, nullptr}}, {during}, true},
        {"appended, then Cancel", false, false, nullptr, AppendOutside, {{wxCANCEL, nullptr}}, {during}, false},
        {"overwritten, then Overwrite", false, false, nullptr, OverwriteOutside, {{wxOK, nullptr}}, {during}, true},
        {"overwritten, then Cancel", false, false, nullptr, OverwriteOutside, {{wxCANCEL, nullptr}}, {during},
         false},
        {"a large file appended after its first piece, then Cancel", true, false, nullptr, AppendOutside,
         {{wxCANCEL, nullptr}}, {during}, false},
        {"a large file appended after its first piece, then Overwrite", true, false, nullptr, AppendOutside,
         {{wxOK, nullptr}}, {during}, true},
        {"only its permissions changed", false, false, nullptr, ChmodOutside, {}, {}, true},
        {"changed before, Overwrite at the start", false, false, AppendOutside, nullptr, {{wxOK, nullptr}}, {since},
         true},
        {"changed before and while it was saved", false, false, AppendOutside, AppendOutside,
         {{wxOK, nullptr}, {wxOK, nullptr}}, {since, during}, true},
        {"changed again while the user was asked", false, false, nullptr, AppendOutside,
         {{wxOK, append}, {wxOK, nullptr}}, {during, during}, true},
        {"the text changed while the user was asked", false, false, nullptr, AppendOutside,
         {{wxOK, edit}, {wxOK, nullptr}}, {during, edited}, false},
        {"in place, changed while its way out was asked, then Overwrite", false, true, nullptr, nullptr,
         {{wxOK, append}, {wxOK, nullptr}}, {inPlace, during}, true},
        {"in place, changed while its way out was asked, then Cancel", false, true, nullptr, nullptr,
         {{wxOK, append}, {wxCANCEL, nullptr}}, {inPlace, during}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string old = c.large ? std::string(9 * 1024 * 1024, 'x') + "\n" : std::string("int x;\n");
        path = MakeFile(wxT("shared.c"), old);
        const wxString folder = wxFileName(path).GetPath();
        view = Open(path);
        ASSERT_NE(nullptr, view);
        TypeAtEnd(view, wxT("int mine;\n"));
        const std::string mine = qmtest::Narrow(view->GetText());
        std::optional<qmtest::LockedFolder> lock;
        if (c.locked)
        {
            lock.emplace(folder);
            if (!lock->Locked())
                GTEST_SKIP() << "the file system cannot lock a folder";
        }
        if (c.before)
            c.before(path);
        theirs.clear();
        {
            const AtASavesFirstStep step([&] {
                if (!c.during)
                    return;
                c.during(path);
                theirs = qmtest::ReadFile(path);
            });
            const ScriptedBoxes boxes(c.answers);
            EXPECT_EQ(c.saved, Save()) << TakePluginsOutput();
            ASSERT_EQ(c.asked.size(), boxes.Texts().size());
            for (size_t i = 0; i < c.asked.size(); ++i)
            {
                EXPECT_TRUE(boxes.Texts()[i].Contains(c.asked[i])) << i << ": " << boxes.Texts()[i];
            }
        }
        lock.reset();
        if (c.saved)
        {
            EXPECT_TRUE(mine == qmtest::ReadFile(path)) << "the tab's text is on disk";
            EXPECT_FALSE(view->GetModify());
            EXPECT_FALSE(view->IsModifiedExternally()) << "the save is the tab's version";
        }
        else
        {
            EXPECT_TRUE(theirs == qmtest::ReadFile(path)) << "the file is as the other program left it";
            EXPECT_NE(old, theirs);
            EXPECT_TRUE(view->GetModify());
            EXPECT_EQ(path + wxT(" was not saved."), m_frame->GetStatusBar()->GetStatusText(0));
            EXPECT_TRUE(view->IsModifiedExternally()) << "the tab still holds the version it held";
        }
        EXPECT_EQ(1u, FilesIn(folder)) << "no temporary file is left";
        TakePluginsOutput();
        qmtest::MessageBoxRecorder discard(wxNO);
        m_frame->GetEditorManager()->Close();
    }
}

namespace
{
// Runs the action once, at the last step a save tells: its file put in
// place (renamed over the old one), before the view has heard that it
// returned. Another program that writes the file there writes it the
// moment after the save.
class AtASavesLastStep
{
public:
    explicit AtASavesLastStep(std::function<void()> action)
        : m_action(std::move(action)), m_steps([this](const SWorkStep& step) {
              if (step.work == SWorkStep::EWork::Saving && step.Ends() && m_action)
                  std::exchange(m_action, nullptr)();
          })
    {
    }

private:
    std::function<void()> m_action;
    StepsSeen m_steps;
};

// Writes other bytes of the same length over the file, in place, its
// modification time a second on: the file system's clock ticks coarsely,
// and a stamp tells two writes within one tick apart only by their size.
void RewriteSameLengthOutside(const wxString& path)
{
    const std::string name = qmtest::Narrow(path);
    std::string bytes = qmtest::ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    bytes[0] = bytes[0] == 'O' ? 'P' : 'O';
    struct stat before;
    ASSERT_EQ(0, ::stat(name.c_str(), &before));
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    ASSERT_NE(nullptr, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, name.c_str(), times, 0));
}

// The file's version once the bytes that decide it are read.
bool ChangedOutside(CScintillaView* view)
{
    EXPECT_TRUE(qmtest::PumpUntil([&] { return view->OutsideChange() != CFileVersion::EVerdict::Unknown; }));
    return view->IsModifiedExternally();
}
}

// The version a save gives its tab is the file the save wrote, not whatever
// stands under the name a moment later: another program that writes the
// file right after the save put it in place (a formatter, a build step) is
// offered at the next return, and the next save asks before it overwrites
// that program's change; Cancel keeps it. Small files and large, whatever
// the other program does; a file nobody wrote is neither offered nor asked
// about.
TEST_F(Suite, AWriteByAnotherProgramRightAfterASaveIsOfferedAndTheNextSaveAsks)
{
    using Action = void (*)(const wxString&);
    const struct
    {
        const char* name;
        bool large;
        bool locked;    // its folder takes no new file: written in place
        Action after;   // right after the save put its file in place; null: nothing
    } cases[] = {
        {"appended", false, false, AppendOutside},
        {"overwritten", false, false, OverwriteOutside},
        {"rewritten with other bytes of its length", false, false, RewriteSameLengthOutside},
        {"a large file appended", true, false, AppendOutside},
        {"a large file rewritten with other bytes of its length", true, false, RewriteSameLengthOutside},
        {"in place, appended", false, true, AppendOutside},
        {"in place, rewritten with other bytes of its length", false, true, RewriteSameLengthOutside},
        {"nothing written", false, false, nullptr},
        {"a large file nothing wrote", true, false, nullptr},
        {"in place, nothing written", false, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string old = c.large ? std::string(9 * 1024 * 1024, 'x') + "\n" : std::string("int w1;\n");
        const wxString path = MakeFile(wxT("u.c"), old);
        CScintillaView* view = Open(path);
        ASSERT_NE(nullptr, view);
        TypeAtEnd(view, wxT("x"));
        std::optional<qmtest::LockedFolder> lock;
        if (c.locked)
        {
            lock.emplace(wxFileName(path).GetPath());
            if (!lock->Locked())
                GTEST_SKIP() << "the file system cannot lock a folder";
        }
        std::string theirs;
        {
            const AtASavesLastStep step([&] {
                if (!c.after)
                    return;
                c.after(path);
                theirs = qmtest::ReadFile(path);
            });
            // In place only once the user says so.
            qmtest::MessageBoxRecorder boxes(c.locked ? wxOK : wxCANCEL);
            EXPECT_TRUE(Save()) << TakePluginsOutput();
            ASSERT_EQ(c.locked ? 1u : 0u, boxes.Boxes().size());
        }
        const bool written = c.after != nullptr;
        if (!written)
            theirs = qmtest::ReadFile(path);
        EXPECT_TRUE(old + "x" != theirs || !written);
        EXPECT_EQ(written, ChangedOutside(view)) << "offered at the return";
        std::vector<wxString> changed;
        m_frame->GetEditorManager()->CheckExternalModification(changed);
        EXPECT_EQ(written ? 1u : 0u, changed.size()) << "the return's list";
        TypeAtEnd(view, wxT("y"));
        {
            // Cancel at the question about the change; OK to the way out
            // in place, where the save asks nothing else.
            qmtest::MessageBoxRecorder boxes(written ? wxCANCEL : wxOK);
            EXPECT_EQ(!written, Save()) << TakePluginsOutput();
            ASSERT_EQ(written || c.locked ? 1u : 0u, boxes.Boxes().size());
            if (written)
            {
                EXPECT_TRUE(boxes.Boxes()[0].text.Contains(path + wxT(" changed on disk since it was opened")))
                    << boxes.Boxes()[0].text;
            }
        }
        if (written)
        {
            EXPECT_TRUE(theirs == qmtest::ReadFile(path)) << "the other program's change is kept";
        }
        else
        {
            EXPECT_TRUE(old + "xy" == qmtest::ReadFile(path)) << "the second save wrote the tab's text";
        }
        lock.reset();
        TakePluginsOutput();
        qmtest::MessageBoxRecorder discard(wxNO);
        m_frame->GetEditorManager()->Close();
    }
}

// The save's last look fails closed: a judge of the program's that throws
// (here the box of its question), and a door a script put in the program's
// place that raises, keep the file as it is and say why, as a failed save
// does: in a box, in Plugins Output and in the status line. The tab keeps
// its edit, and no temporary file is left.
TEST_F(Suite, ACheckThatFailsAtTheSavesLastStepKeepsTheFileAndSaysWhy)
{
    const wxString why = wxT("the editor could not check whether the file may be replaced (");
    const struct
    {
        const char* name;
        bool scriptsDoor;   // else the program's judge throws
        const wchar_t* reason;
    } cases[] = {
        {"a door a script put in the program's place raises", true, L"the check raised: broken"},
        {"the program's judge throws", false, L"the box could not be shown"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("kept.c"), "int x;\n");
        const wxString folder = wxFileName(path).GetPath();
        CScintillaView* view = Open(path);
        ASSERT_NE(nullptr, view);
        TypeAtEnd(view, wxT("int mine;\n"));
        if (c.scriptsDoor)
        {
            ASSERT_EQ("", qmtest::RunLua("local registry = debug.getregistry()\n"
                                         "kept_door = registry['quillmere.may_replace']\n"
                                         "registry['quillmere.may_replace'] = function() error('broken', 0) end"));
        }
        std::string theirs = "int x;\n";
        std::vector<wxString> boxes;
        {
            // The program's judge asks once the file changed while it was
            // saved; its box fails.
            const AtASavesFirstStep step([&] {
                if (c.scriptsDoor)
                    return;
                AppendOutside(path);
                theirs = qmtest::ReadFile(path);
            });
            const CScopedTestHook<CMessageBox::Interceptor> hook(
                &STestHooks::messageBox, [&](const wxString& text, const wxString&, long) {
                    boxes.push_back(text);
                    if (!c.scriptsDoor && boxes.size() == 1)
                        throw std::runtime_error("the box could not be shown");
                    return static_cast<int>(wxOK);
                });
            EXPECT_FALSE(Save());
        }
        if (c.scriptsDoor)
        {
            ASSERT_EQ("", qmtest::RunLua("debug.getregistry()['quillmere.may_replace'] = kept_door\n"
                                         "kept_door = nil"));
        }
        const wxString said = why + c.reason + wxT("); the file is left as it was");
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.back().Contains(path) && boxes.back().Contains(said)) << boxes.back();
        EXPECT_TRUE(TakePluginsOutput().Contains(said));
        EXPECT_TRUE(theirs == qmtest::ReadFile(path)) << "the file is as it was left";
        EXPECT_TRUE(view->GetModify());
        EXPECT_EQ(path + wxT(" was not saved."), m_frame->GetStatusBar()->GetStatusText(0));
        EXPECT_EQ(1u, FilesIn(folder)) << "no temporary file is left";
        qmtest::MessageBoxRecorder discard(wxNO);
        m_frame->GetEditorManager()->Close();
    }
}

// Save All saves every other tab when the user keeps a file another program
// changed while it was saved.
TEST_F(Suite, SaveAllKeepsTheFileTheUserKeptAndSavesTheOthers)
{
    const wxString first = MakeFile(wxT("first.c"), "int first;\n");
    const wxString second = MakeFile(wxT("second.c"), "int second;\n");
    TypeAtEnd(Open(first), wxT("int one;\n"));
    TypeAtEnd(Open(second), wxT("int two;\n"));
    std::string theirs;
    {
        const AtASavesFirstStep step([&] {
            AppendOutside(first);
            theirs = qmtest::ReadFile(first);
        });
        const ScriptedBoxes boxes({{wxCANCEL, nullptr}});
        m_frame->GetEditorManager()->SaveAll();
        ASSERT_EQ(1u, boxes.Texts().size());
        EXPECT_TRUE(boxes.Texts()[0].Contains(first + wxT(" changed on disk while it was saved")))
            << boxes.Texts()[0];
    }
    EXPECT_EQ(theirs, qmtest::ReadFile(first));
    EXPECT_EQ("int second;\nint two;\n", qmtest::ReadFile(second));
    EXPECT_EQ(1u, FilesIn(wxFileName(first).GetPath()));
    TakePluginsOutput();
    qmtest::MessageBoxRecorder discard(wxNO);
    m_frame->GetEditorManager()->CloseAll();
}

// A plugin may close the tab while its save asks (the event loop runs
// under the question): the view goes once the save has returned, never
// under it, and the save the user said Overwrite to is done.
TEST_F(Suite, ATabClosedWhileItsSaveAsksGoesOnceTheSaveHasReturned)
{
    const wxString path = MakeFile(wxT("closed.c"), "int x;\n");
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("int mine;\n"));
    CEditorManager* editors = m_frame->GetEditorManager();
    const wxWeakRef<CScintillaView> weak(view);
    {
        const AtASavesFirstStep step([&] { AppendOutside(path); });
        // The tab's own question, which its close brings, is answered Don't Save.
        const ScriptedBoxes boxes({{wxOK,
                                    [&] {
                                        editors->CloseFile(qmtest::Narrow(path));
                                        // The question's own loop runs what the close left to it.
                                        qmtest::PumpPending();
                                        EXPECT_TRUE(weak) << "the view stays while its save runs";
                                    }},
                                   {wxNO, nullptr}});
        EXPECT_TRUE(Save()) << TakePluginsOutput();
        ASSERT_EQ(2u, boxes.Texts().size());
        EXPECT_TRUE(boxes.Texts()[1].Contains(wxT("unsaved changes"))) << boxes.Texts()[1];
    }
    EXPECT_EQ("int x;\nint mine;\n", qmtest::ReadFile(path));
    EXPECT_EQ(wxNOT_FOUND, editors->GetIndexByFilePath(path));
    EXPECT_TRUE(qmtest::PumpUntil([&] { return !weak; })) << "the view went";
    TakePluginsOutput();
}

// A Save As moves the tab's version only once its save succeeded: one that
// failed leaves the tab with the version its text came from, so the file
// at the new name is not taken for the tab's text: a return offers it and
// the next save asks before it overwrites it.
TEST_F(Suite, ASaveAsThatFailedLeavesTheTabWithTheVersionItsTextCameFrom)
{
    const wxString path = MakeFile(wxT("draft.c"), "int draft;\n");
    const wxString other = wxFileName(path).GetPath() + wxT("/kept.c");
    ASSERT_TRUE(qmtest::WriteFile(other, "int kept;\n"));
    ASSERT_EQ(0, chmod(qmtest::Narrow(other).c_str(), 0444));
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("int more;\n"));
    {
        qmtest::MessageBoxRecorder boxes(wxOK);
        EXPECT_FALSE(m_frame->GetEditorManager()->SaveAs(qmtest::Narrow(other).c_str()));
        ASSERT_EQ(1u, boxes.Boxes().size()) << "the failed save says why";
    }
    EXPECT_EQ(other, view->GetFileFullPath());
    EXPECT_EQ("int kept;\n", qmtest::ReadFile(other));
    EXPECT_TRUE(view->IsModifiedExternally()) << "the tab's text came from no version of the new file";
    ASSERT_EQ(0, chmod(qmtest::Narrow(other).c_str(), 0644));
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    EXPECT_FALSE(Save());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(other + wxT(" changed on disk"))) << boxes.Boxes()[0].text;
    EXPECT_EQ("int kept;\n", qmtest::ReadFile(other));
    TakePluginsOutput();
}

TEST_F(Suite, ASaveThroughAnotherUsersLinkInASharedFolderIsRefusedAndKeepsTheEdit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs the superuser";
    const wxString secret = MakeFile(wxT("secret.txt"), "private\n");
    const wxString shared = qmtest::MakeTempDir(wxT("sticky"));
    const wxString link = shared + wxT("/notes.txt");
    ASSERT_EQ(0, ::symlink(qmtest::Narrow(secret).c_str(), qmtest::Narrow(link).c_str()));
    ASSERT_EQ(0, ::lchown(qmtest::Narrow(link).c_str(), 65534, 65534));
    ASSERT_EQ(0, ::chmod(qmtest::Narrow(shared).c_str(), 01777));
    CScintillaView* view = Open(link);
    TypeAtEnd(view, wxT("document\n"));
    qmtest::MessageBoxRecorder boxes;
    EXPECT_FALSE(Save());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("link that another user owns"))) << boxes.Boxes()[0].text;
    EXPECT_EQ("private\n", qmtest::ReadFile(secret));
    EXPECT_TRUE(view->GetModify());
    TakePluginsOutput();
}

TEST_F(Suite, SavingKeepsPermissionBitsAndLinks)
{
    const wxString path = MakeFile(wxT("run.sh"), "echo one\n");
    const std::string narrow(path.fn_str());
    ASSERT_EQ(0, chmod(narrow.c_str(), 0751));
    const wxString link = wxFileName(path).GetPath() + wxT("/link.sh");
    ASSERT_EQ(0, symlink(narrow.c_str(), std::string(link.fn_str()).c_str()));

    CScintillaView* view = Open(link);
    TypeAtEnd(view, wxT("echo two\n"));
    EXPECT_TRUE(Save()) << TakePluginsOutput();
    struct stat info;
    ASSERT_EQ(0, lstat(std::string(link.fn_str()).c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    ASSERT_EQ(0, stat(narrow.c_str(), &info));
    EXPECT_EQ(0751u, info.st_mode & 07777);
    EXPECT_EQ("echo one\necho two\n", qmtest::ReadFile(path));
}

TEST_F(Suite, ASaveWritesTheTextOfTheTabItIsHandedWhenAnotherTabShowsTheSameFile)
{
    const wxString path = MakeFile(wxT("shared.txt"), "first\n");
    const wxString other = wxFileName(path).GetPath() + wxT("/other.txt");
    ASSERT_TRUE(qmtest::WriteFile(other, "the second tab, longer\n"));
    CEditorManager* editors = m_frame->GetEditorManager();
    CScintillaView* first = Open(path);
    CScintillaView* second = Open(other);
    // Two tabs on one file, as a Save As onto an open file once made them.
    second->SetFileFullPath(path);
    TypeAtEnd(second, wxT("second edit\n"));
    editors->Select(qmtest::Narrow(path).c_str());
    ASSERT_EQ(first, editors->GetCurrentScintillaView());

    // The tab that is not selected saves (as Save All and quitting do).
    EXPECT_TRUE(second->Save()) << TakePluginsOutput();
    EXPECT_EQ("the second tab, longer\nsecond edit\n", qmtest::ReadFile(path));
    TypeAtEnd(first, wxT("first edit\n"));
    // For the first tab the file changed on disk since it was opened.
    qmtest::MessageBoxRecorder overwrite(wxOK);
    EXPECT_TRUE(editors->Save()) << TakePluginsOutput();
    EXPECT_EQ("first\nfirst edit\n", qmtest::ReadFile(path));
    EXPECT_EQ(1u, overwrite.Boxes().size());
}

TEST_F(Suite, SaveAsOntoAFileOpenInAnotherTabIsRefusedAndChangesNothing)
{
    const wxString path = MakeFile(wxT("open.txt"), "open\n");
    const wxString draft = wxFileName(path).GetPath() + wxT("/draft.txt");
    ASSERT_TRUE(qmtest::WriteFile(draft, "draft\n"));
    CEditorManager* editors = m_frame->GetEditorManager();
    CScintillaView* first = Open(path);
    CScintillaView* second = Open(draft);
    TypeAtEnd(second, wxT("more\n"));

    EXPECT_FALSE(editors->SaveAs(qmtest::Narrow(path).c_str()));
    EXPECT_EQ(draft, second->GetFileFullPath());
    EXPECT_TRUE(second->GetModify());
    EXPECT_EQ("open\n", qmtest::ReadFile(path));
    EXPECT_EQ(first, editors->GetScintillaView(editors->GetIndexByFilePath(path)));
    // Onto its own file it saves as ever.
    EXPECT_TRUE(editors->SaveAs(qmtest::Narrow(draft).c_str())) << TakePluginsOutput();
    EXPECT_EQ("draft\nmore\n", qmtest::ReadFile(draft));
}

TEST_F(Suite, ADocumentWithA240ByteNameSaves)
{
    const wxString path = MakeFile(wxString(wxT('n'), 236) + wxT(".txt"), "old\n");
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("new\n"));
    EXPECT_TRUE(Save()) << TakePluginsOutput();
    EXPECT_EQ("old\nnew\n", qmtest::ReadFile(path));
}

TEST_F(Suite, LinksAndFilesPlantedAtLikelyTemporaryNamesAreNeitherFollowedNorOverwritten)
{
    const wxString path = MakeFile(wxT("doc.txt"), "old\n");
    const wxString folder = wxFileName(path).GetPath();
    ASSERT_EQ(0, chmod(qmtest::Narrow(folder).c_str(), 0777)) << "a folder everyone may write";
    const std::string victim = qmtest::Narrow(qmtest::MakeTempDir(wxT("victim"))) + "/stolen";
    // The names a save once took: a time and a fixed number, eight letters.
    std::vector<std::string> planted;
    const long now = static_cast<long>(time(nullptr)) % 100000;
    for (long t = now - 2; t <= now + 30; ++t)
        planted.push_back(".doc.txt." + std::to_string(t) + "-840187.qmsave");
    planted.push_back(".doc.txt.abcdefgh");
    for (std::size_t i = 0; i < planted.size(); ++i)
    {
        const std::string name = qmtest::Narrow(folder) + "/" + planted[i];
        if (i % 2 == 0)
            ASSERT_EQ(0, symlink(victim.c_str(), name.c_str()));
        else
            ASSERT_TRUE(qmtest::WriteFile(wxString(name.c_str(), wxConvFile), "planted"));
    }

    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("secret\n"));
    EXPECT_TRUE(Save()) << TakePluginsOutput();
    EXPECT_EQ("old\nsecret\n", qmtest::ReadFile(path));
    struct stat info;
    ASSERT_EQ(0, lstat(qmtest::Narrow(path).c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the document stays a regular file";
    EXPECT_NE(0, access(victim.c_str(), F_OK)) << "nothing is written through a planted link";
    for (std::size_t i = 1; i < planted.size(); i += 2)
        EXPECT_EQ("planted", qmtest::ReadFile(folder + wxT("/") + wxString(planted[i].c_str(), wxConvFile)));
    wxArrayString left;
    EXPECT_EQ(planted.size() + 1, wxDir::GetAllFiles(folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN))
        << "nothing is left behind";
}

TEST_F(Suite, UnderALocaleThatIsNotUtf8TheControlsBytesAreWrittenAsTheyAre)
{
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC\n";
    const wxString path = MakeFile(wxT("accents.txt"), text);
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("\u00FC"));
    const std::string locale = setlocale(LC_ALL, nullptr);
    ASSERT_NE(nullptr, setlocale(LC_ALL, "C"));
    const bool saved = Save();
    setlocale(LC_ALL, locale.c_str());
    EXPECT_TRUE(saved) << TakePluginsOutput();
    EXPECT_EQ(text + "\xC3\xBC", qmtest::ReadFile(path));
}

TEST_F(Suite, CharactersCutByThePiecesTheSaveReadsAreWrittenWhole)
{
    // The save reads the control four MiB at a time; the text before the
    // characters puts the end of the first piece inside each kind of them.
    // The UTF-8 ones are typed: as read from the file, they would sit on
    // the loader's own boundaries too.
    const std::size_t piece = 4 * 1024 * 1024;
    const struct
    {
        const char* name;
        std::string bytes;     // after the text before
        const wchar_t* typed;  // at the end
        std::string saved;     // after the text before
        const char* encoding;
    } cases[] = {
        {"latin1.txt", "\xE9t\xE9 \xE0 caf\xE9s \xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\n\xE9\xE9\xE9", L"\u00E9",
         "\xE9t\xE9 \xE0 caf\xE9s \xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\n\xE9\xE9\xE9\xE9", "Latin-1"},
        {"utf8.txt", "", L"\u20AC\u20AC\U0001F600 \u00E9t\u00E9 \U0001F600\n",
         "\xE2\x82\xAC\xE2\x82\xAC\xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\n", "UTF-8"},
    };
    for (const auto& c : cases)
    {
        for (const std::size_t before : {piece - 1, piece - 2, piece - 3})
        {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(before));
            const std::string prefix(before, 'x');
            const wxString path = MakeFile(wxString::FromUTF8(c.name), prefix + c.bytes);
            CScintillaView* view = Open(path);
            EXPECT_EQ(c.encoding, view->GetEncoding());
            TypeAtEnd(view, c.typed);
            EXPECT_TRUE(Save()) << TakePluginsOutput();
            EXPECT_TRUE(prefix + c.saved == qmtest::ReadFile(path));
            m_frame->GetEditorManager()->Close();
        }
    }
    // A character Latin-1 cannot hold is found on its line in a later piece.
    const wxString path = MakeFile(wxT("late.txt"), "caf\xE9\n" + std::string(piece, 'x') + "\ncaf\xE9\n");
    CScintillaView* view = Open(path);
    TypeAtEnd(view, wxT("\u20AC"));
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    EXPECT_FALSE(Save());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("line 4 holds a character that Latin-1 cannot hold")))
        << boxes.Boxes()[0].text;
    TakePluginsOutput();
}

namespace
{
// The plugins' call budget for as long as it lives.
class CCallBudget
{
public:
    explicit CCallBudget(std::chrono::milliseconds budget) : m_previous(CLuaCallBudget::Budget())
    {
        CLuaCallBudget::SetBudget(budget);
    }
    ~CCallBudget() { CLuaCallBudget::SetBudget(m_previous); }

private:
    std::chrono::milliseconds m_previous;
};

// About `size` bytes of lines, each holding `special` once; written in
// large blocks, so that making the file costs little beside the test.
std::string LargeText(std::size_t size, const std::string& special)
{
    std::string line;
    for (int i = 0; line.size() < 100; ++i)
        line += "word" + std::to_string(i) + " ";
    line += special + "\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

// Hidden temporary files of saves in the folder.
std::size_t TemporaryFiles(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxT("*.qmsave"), wxDIR_FILES | wxDIR_HIDDEN);
    return files.size();
}
}

// Files far larger than the suite can copy in a second, edited and saved
// with the plugins' call budget at one second: in one step as UTF-8 and as
// Latin-1, and in place (a folder that takes no new file, the user's
// choice). The file holds the tab's text, and no temporary file is left.
TEST_F(Suite, LargeFilesAreSavedWholeWithinAOneSecondCallBudget)
{
    const CCallBudget budget(std::chrono::seconds(1));
    const std::size_t size = 200 * 1000 * 1000;
    const struct
    {
        const char* name;
        const char* special;    // once in each line, as the file holds it
        const char* encoding;
        bool inPlace;
        const char* typed;      // the typed "\u00E9" as the file then holds it
    } cases[] = {
        {"utf8.txt", "\xC3\xA9", "UTF-8", false, "\xC3\xA9"},
        {"latin1.txt", "\xE9", "Latin-1", false, "\xE9"},
        {"inplace.txt", "\xC3\xA9", "UTF-8", true, "\xC3\xA9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = LargeText(size, c.special);
        const wxString path = MakeFile(wxString::FromUTF8(c.name), bytes);
        const wxString folder = wxFileName(path).GetPath();
        CScintillaView* view = Open(path);
        ASSERT_EQ(c.encoding, view->GetEncoding()) << TakePluginsOutput();
        TypeAtEnd(view, wxT("\u00E9"));
        bytes += c.typed;
        bool saved = false;
        {
            std::unique_ptr<qmtest::LockedFolder> lock;
            if (c.inPlace)
            {
                lock = std::make_unique<qmtest::LockedFolder>(folder);
                if (!lock->Locked())
                {
                    std::printf("skipped the save in place: the file system cannot lock a folder\n");
                    m_frame->GetEditorManager()->Close();
                    continue;
                }
            }
            qmtest::MessageBoxRecorder boxes(wxOK);
            saved = Save();
            EXPECT_EQ(c.inPlace ? 1u : 0u, boxes.Boxes().size()) << "only the question of the folder";
        }
        EXPECT_TRUE(saved) << TakePluginsOutput();
        EXPECT_FALSE(view->GetModify());
        const std::string onDisk = qmtest::ReadFile(path);
        EXPECT_EQ(bytes.size(), onDisk.size());
        EXPECT_TRUE(bytes == onDisk) << "the file holds the tab's text";
        if (c.encoding == std::string("UTF-8"))
        {
            EXPECT_TRUE(ControlBytes(view) == onDisk);
        }
        EXPECT_EQ(0u, TemporaryFiles(folder));
        m_frame->GetEditorManager()->Close();
        wxRemoveFile(path);
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

TEST_F(Suite, WithoutTheSavingModuleDocumentsStillOpenAndASaveSaysWhatIsMissing)
{
    ASSERT_EQ("", qmtest::RunLua("kept_cpath, package.cpath = package.cpath, ''\n"
                                 "kept_module, package.loaded.qmsave = package.loaded.qmsave, nil"));
    const wxString path = MakeFile(wxT("kept.txt"), "old\n");
    CScintillaView* view = Open(path);
    EXPECT_EQ("old\n", ControlBytes(view));
    TypeAtEnd(view, wxT("new\n"));
    qmtest::MessageBoxRecorder boxes;
    const bool saved = Save();
    ASSERT_EQ("", qmtest::RunLua("package.cpath, package.loaded.qmsave = kept_cpath, kept_module"));
    EXPECT_FALSE(saved);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("qmsave module cannot be loaded"))) << boxes.Boxes()[0].text;
    EXPECT_EQ("old\n", qmtest::ReadFile(path));
    TakePluginsOutput();
}

TEST_F(Suite, AFileThatCannotBeShownIsNotLoadedAndSaysWhy)
{
    qmtest::MessageBoxRecorder boxes;
    const wxString binary = MakeFile(wxT("image.bin"), std::string("GIF\0\x01", 5));
    Open(binary);
    wxString output = TakePluginsOutput();
    const wxString why = wxT("Cannot open ") + binary + wxT(": it holds NUL bytes (a UTF-16 or binary file)");
    EXPECT_TRUE(output.Contains(why)) << output;
    EXPECT_FALSE(output.Contains(wxT("No plugin loaded"))) << "the suite read the file and refused it\n" << output;
    ASSERT_EQ(1u, boxes.Boxes().size()) << "the user is told where they look";
    EXPECT_TRUE(boxes.Boxes()[0].text.StartsWith(why)) << boxes.Boxes()[0].text;
    CScintillaView* view = m_frame->GetEditorManager()->GetCurrentScintillaView();
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(view->IsLoaded());
    EXPECT_FALSE(m_frame->GetEditorManager()->Save()) << "an unloaded document is never written over its file";
    EXPECT_EQ(std::string("GIF\0\x01", 5), qmtest::ReadFile(binary));

    // A file beyond the control's 2 GiB positions (sparse: it takes no room).
    const wxString huge = MakeFile(wxT("huge.log"), std::string());
    ASSERT_EQ(0, truncate(std::string(huge.fn_str()).c_str(), 2147483648LL));
    Open(huge);
    output = TakePluginsOutput();
    EXPECT_TRUE(output.Contains(wxT("Cannot open ") + huge + wxT(": it is 2147483648 bytes long; the editor holds less than 2 GiB")))
        << output;
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[1].text.StartsWith(wxT("Cannot open ") + huge)) << boxes.Boxes()[1].text;
}

TEST_F(Suite, SourceFilesAreColouredByTheirKind)
{
    const struct
    {
        const char* name;
        const char* text;
        int lexer;
        int keywordAt;
        int keywordStyle;
    } cases[] = {
        {"other.c", "int main(void) { return 0; }\n", wxSTC_LEX_CPP, 17, wxSTC_C_WORD},
        {"tool.lua", "local x = 1\n", wxSTC_LEX_LUA, 0, wxSTC_LUA_WORD},
        {"tool.py", "def f(): pass\n", wxSTC_LEX_PYTHON, 0, wxSTC_P_WORD},
        {"Makefile", "all:\n\techo\n", wxSTC_LEX_MAKEFILE, 0, wxSTC_MAKE_TARGET},
        {"CMakeLists.txt", "project(x)\n", wxSTC_LEX_CMAKE, 0, wxSTC_CMAKE_COMMANDS},
        {"module.cmake", "#[==[\nset(x)\n]==]\n", wxSTC_LEX_CMAKE, 7, wxSTC_CMAKE_COMMENT},
        {"data.json", "{ \"a\": true }\n", wxSTC_LEX_CPP, 8, wxSTC_C_WORD},
        {"refs.bib", "@article{key,\n}\n", 49, 0, -1},
        {"notes.txt", "int x;\n", wxSTC_LEX_NULL, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScintillaView* view = Open(MakeFile(wxString::FromUTF8(c.name), c.text));
        EXPECT_EQ(c.lexer, view->GetLexer());
        // The program's own lexers style the whole text once the program is idle.
        if (c.keywordStyle >= 0)
        {
            EXPECT_TRUE(qmtest::PumpUntil([&] { return view->GetStyleAt(c.keywordAt) == c.keywordStyle; }))
                << view->GetStyleAt(c.keywordAt);
        }
        EXPECT_EQ(4, view->GetTabWidth());
        EXPECT_GT(view->GetMarginWidth(0), 0) << "line numbers";
        EXPECT_GT(view->GetMarginWidth(2), 0) << "folds";
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// Raw strings run over lines to their own end, however the lines end, and
// restyling from inside one still knows where it ends.
TEST_F(Suite, RawStringsAreColouredAsStringsToTheirEndAndCodeFollowsThem)
{
    const std::string text = "auto a = R\"(one\n"
                             "  \"two\" )\";\n"
                             "int b;\n"
                             "auto c = u8R\"x(say )\" x)x\";\n"
                             "int d;\n"
                             "auto e = {LR\"(wide)\", uR\"(sixteen)\", UR\"(thirtytwo)\"};\n"
                             "int f;\n"
                             "auto g = R\"--(multi\n"
                             "middle\n"
                             "end)--\";\n"
                             "int h;\n";
    const char* const inStrings[] = {"one", "two", "say", "wide", "sixteen", "thirtytwo", "multi", "middle", "end"};
    const char* const code[] = {"int b", "int d", "int f", "int h"};
    const struct
    {
        const char* name;
        const char* lineEnd;
    } forms[] = {{"lf.cpp", "\n"}, {"crlf.cpp", "\r\n"}, {"cr.cpp", "\r"}};
    for (const auto& form : forms)
    {
        SCOPED_TRACE(form.name);
        std::string bytes;
        for (char c : text)
            bytes += c == '\n' ? std::string(form.lineEnd) : std::string(1, c);
        CScintillaView* view = Open(MakeFile(wxString::FromUTF8(form.name), bytes));
        view->Colourise(0, -1);
        const auto expectColours = [&](const char* when) {
            SCOPED_TRACE(when);
            const std::string shown = ControlBytes(view);
            const wxString stringColour = view->StyleGetForeground(wxSTC_C_STRING).GetAsString(wxC2S_HTML_SYNTAX);
            for (const char* part : inStrings)
            {
                const int at = static_cast<int>(shown.find(part));
                EXPECT_EQ(stringColour, view->StyleGetForeground(view->GetStyleAt(at)).GetAsString(wxC2S_HTML_SYNTAX))
                    << part << " has style " << view->GetStyleAt(at);
            }
            for (const char* part : code)
                EXPECT_EQ(wxSTC_C_WORD, view->GetStyleAt(static_cast<int>(shown.find(part)))) << part;
        };
        expectColours("the whole file");
        // A change inside the last raw string restyles from its line on.
        const int middle = view->PositionFromLine(8);
        view->InsertText(middle, wxT("x"));
        view->Colourise(middle, -1);
        expectColours("restyled from inside a raw string");
    }
}

// A CMake bracket comment holds commands as text up to its own close, also
// when styling starts again inside it after an edit, and code follows it.
TEST_F(Suite, CMakeBracketCommentsStayCommentsToTheirCloseAfterAnEditInside)
{
    const std::string text = "#[==[.rst:\nset(x)\n]]\n#]==]\nset(y)\n";
    CScintillaView* view = Open(MakeFile(wxT("module.cmake"), text));
    const int code = static_cast<int>(text.find("set(y)"));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetStyleAt(code) == wxSTC_CMAKE_COMMANDS; }))
        << view->GetStyleAt(code);
    const int inside = view->PositionFromLine(2);
    view->InsertText(inside, wxT("if(z)"));
    view->Colourise(inside, -1);
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(wxSTC_CMAKE_COMMENT, view->GetStyleAt(view->PositionFromLine(line))) << "line " << line;
    EXPECT_EQ(wxSTC_CMAKE_COMMENT, view->GetStyleAt(view->GetLineEndPosition(3) - 1)) << "the closing bracket";
    EXPECT_EQ(wxSTC_CMAKE_DEFAULT, view->GetStyleAt(view->GetLineEndPosition(3))) << "after the closing bracket";
    EXPECT_EQ(wxSTC_CMAKE_COMMANDS, view->GetStyleAt(view->PositionFromLine(4)));
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// The commands that open and close functions and blocks are commands, in
// the scheme's colour of commands, as the control's stock lexer had them.
TEST_F(Suite, CMakeFunctionsAndBlocksHaveTheColourOfCommands)
{
    const std::string text = "function(f)\nblock()\nset(x 1)\nendblock()\nendfunction()\n";
    CScintillaView* view = Open(MakeFile(wxT("functions.cmake"), text));
    const int set = static_cast<int>(text.find("set"));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetStyleAt(set) == wxSTC_CMAKE_COMMANDS; }))
        << view->GetStyleAt(set);
    const auto colourOf = [&](int style) { return view->StyleGetForeground(style).GetAsString(wxC2S_HTML_SYNTAX); };
    const wxString command = colourOf(wxSTC_CMAKE_COMMANDS);
    EXPECT_NE(colourOf(wxSTC_CMAKE_DEFAULT), command);
    for (const char* word : {"function", "block", "endblock", "endfunction"})
    {
        const int at = static_cast<int>(text.find(std::string(word) + "("));
        EXPECT_EQ(wxSTC_CMAKE_COMMANDS, view->GetStyleAt(at)) << word;
        EXPECT_EQ(command, colourOf(view->GetStyleAt(at))) << word;
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

TEST_F(Suite, LargeFilesStayPlainText)
{
    CConfigManager::QueryInstance()->SetInt("config/file/largesize", 1000);
    std::string text;
    while (text.size() <= 1000)
        text += "int value = 1; /* comment */\n";
    CScintillaView* view = Open(MakeFile(wxT("big.c"), text));
    EXPECT_EQ(wxSTC_LEX_CONTAINER, view->GetLexer());
    EXPECT_EQ(0, view->GetStyleAt(0));
    EXPECT_EQ(text, ControlBytes(view));
    CScintillaView* small = Open(MakeFile(wxT("small.c"), "int x;\n"));
    EXPECT_EQ(wxSTC_LEX_CPP, small->GetLexer());
}

TEST_F(Suite, ClosingAModifiedDocumentAsksAndCancelKeepsIt)
{
    CScintillaView* view = Open(MakeFile(wxT("keep.c"), "int x;\n"));
    TypeAtEnd(view, wxT("int y;\n"));
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    m_frame->GetEditorManager()->Close();
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_TRUE(boxes.Boxes()[0].style & wxCANCEL);
    EXPECT_EQ(view, m_frame->GetEditorManager()->GetCurrentScintillaView());
    EXPECT_TRUE(view->GetModify());
}

TEST_F(Suite, AReloadReadsTheFileAgainWhileTheSecondSetUpPassDoesNot)
{
    const wxString path = MakeFile(wxT("reload.txt"), "first\n");
    CScintillaView* view = Open(path);
    EXPECT_EQ("first\n", ControlBytes(view));
    // Same length, other text: only reading the file again can show it.
    qmtest::WriteFile(path, "other\n");
    view->ProcessModified(true);
    EXPECT_EQ("other\n", ControlBytes(view));
    EXPECT_FALSE(view->GetModify());
}

TEST_F(Suite, TheContextPreviewShowsAFileReadAndColouredAsAnEditorTab)
{
    const wxString path = MakeFile(wxT("shown.c"), "caf\xE9;\r\nint main(void) { return 0; }\r\n");
    CContextView* context = CGlobalWindows::GetContextView();
    ASSERT_NE(nullptr, context);
    context->Goto(std::string(path.fn_str()), 2);
    CContextScintilla* preview = context->GetPreview();
    EXPECT_EQ(wxT("caf\u00E9;\r\nint main(void) { return 0; }\r\n"), preview->GetText());
    EXPECT_EQ(wxSTC_EOL_CRLF, preview->GetEOLMode());
    EXPECT_EQ(wxSTC_LEX_CPP, preview->GetLexer());
    EXPECT_EQ(wxSTC_C_WORD, preview->GetStyleAt(preview->PositionFromLine(1)));
    EXPECT_FALSE(preview->CanUndo());
    EXPECT_EQ(wxString(), TakePluginsOutput());
}
