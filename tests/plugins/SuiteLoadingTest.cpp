// The bundled suite's loader and the editor view's styling on files of many
// pieces: the view hears once that the text came, a first load leaves no
// undo history and a reload one step, and a large C file is shown styled at
// once and styled to its end while the program is idle, as one pass over
// the whole text would style it. A file above what a script may allocate in
// one message is filled in one allocation, and a long load is shown in the
// status line of a frame painted while it runs.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>

#include "SuiteTestSupport.h"
#include "app/ProgramWiring.h"
#include "app/StatusLine.h"
#include "base/TestHooks.h"
#include "editor/EditorManager.h"
#include "editor/IEditorObserver.h"
#include "editor/RawMessageGuard.h"
#include "editor/ScintillaView.h"
#include "platform/LuaText.h"
#include "platform/LoadStop.h"
#include "platform/WorkProgress.h"
#include "platform/luabind/luabind.hpp"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "platform/wxFlatNotebook.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

using suitetest::ControlBytes;
using suitetest::MakeFile;
using suitetest::Open;
using suitetest::StepsSeen;
using suitetest::TakePluginsOutput;

namespace
{
// Every text insertion an editor view is told of while this lives.
class InsertionRecorder : public wxEventFilter
{
public:
    struct SInsertion
    {
        int position;
        int length;
        int linesAdded;
    };

    InsertionRecorder() { wxEvtHandler::AddFilter(this); }
    ~InsertionRecorder() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        // The component's own event passes by too before the view's event
        // is made of it.
        const auto* modified = dynamic_cast<wxScintillaEvent*>(&event);
        if (!modified || event.GetEventType() != wxEVT_SCI_MODIFIED ||
            !dynamic_cast<CScintillaView*>(event.GetEventObject()))
            return Event_Skip;
        if (modified->GetModificationType() & wxSTC_MOD_INSERTTEXT)
            m_insertions.push_back({modified->GetPosition(), modified->GetLength(), modified->GetLinesAdded()});
        m_textHeard += modified->GetString().length();
        return Event_Skip;
    }

    const std::vector<SInsertion>& Insertions() const { return m_insertions; }
    // The characters of text the notifications carried, which the toolkit
    // converted for them.
    size_t TextHeard() const { return m_textHeard; }

private:
    std::vector<SInsertion> m_insertions;
    size_t m_textHeard = 0;
};

// C lines, a block comment every ninth; about `bytes` long, many of the
// loader's 64 KiB pieces.
std::string CText(std::size_t bytes)
{
    std::string text;
    for (unsigned n = 0; text.size() < bytes; ++n)
        text += n % 9 == 0 ? "/* block " + std::to_string(n) + "\n   over two lines */\n"
                           : "int value_" + std::to_string(n) + " = compute(" + std::to_string(n % 1000) + ");\n";
    return text;
}

std::string Styles(CScintillaView* view)
{
    std::string styles;
    for (int pos = 0; pos < view->GetLength(); ++pos)
        styles += static_cast<char>(view->GetStyleAt(pos));
    return styles;
}

// What the process writes to its standard error (the debug output, where
// refused messages are reported) while this lives.
class ErrorOutput
{
public:
    ErrorOutput() : m_file(std::tmpfile()), m_saved(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~ErrorOutput()
    {
        Restore();
        std::fclose(m_file);
    }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved;
};

// A file of `megabytes` MiB of text lines, written a MiB at a time.
wxString MakeLargeFile(const wxString& name, int megabytes)
{
    std::string block;
    while (block.size() + 64 <= 1024 * 1024)
        block += "a line of plain text, long enough to fill a mebibyte quickly.\n";
    block.resize(1024 * 1024, '.');
    block.back() = '\n';
    const wxString path = qmtest::MakeTempDir() + wxT("/") + name;
    std::FILE* file = std::fopen(path.fn_str(), "wb");
    EXPECT_NE(nullptr, file);
    for (int i = 0; file && i < megabytes; ++i)
        std::fwrite(block.data(), 1, block.size(), file);
    if (file)
        std::fclose(file);
    return path;
}

// Each text the status line showed when it painted, and whether it was
// painted at all, while this lives.
class StatusPaints
{
public:
    explicit StatusPaints(wxStatusBar* line) : m_line(line)
    {
        m_line->Bind(wxEVT_PAINT, &StatusPaints::OnPaint, this);
    }
    ~StatusPaints() { m_line->Unbind(wxEVT_PAINT, &StatusPaints::OnPaint, this); }

    const std::vector<wxString>& Texts() const { return m_texts; }

private:
    void OnPaint(wxPaintEvent& event)
    {
        m_texts.push_back(m_line->GetStatusText(0));
        event.Skip();
    }

    wxStatusBar* m_line;
    std::vector<wxString> m_texts;
};

class SuiteLoading : public testing::Test
{
protected:
    void SetUp() override { m_frame = suitetest::MakeSuiteFrame(); }
    void TearDown() override
    {
        m_frame->Destroy();
        qmtest::PumpPending();
    }

    CMainFrm* m_frame = nullptr;
};
}

TEST_F(SuiteLoading, AFileOfManyPiecesIsOneNotificationAndNoUndoHistory)
{
    const std::string text = CText(700 * 1024);
    const wxString path = MakeFile(wxT("many.c"), text);
    InsertionRecorder recorder;
    CScintillaView* view = Open(m_frame, path);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(text, ControlBytes(view));
    ASSERT_EQ(1u, recorder.Insertions().size());
    EXPECT_GT(recorder.Insertions()[0].linesAdded, 0);
    // Notifications are on again for the user's edits.
    EXPECT_EQ(wxSTC_MODEVENTMASKALL, view->GetModEventMask());
    EXPECT_FALSE(view->CanUndo());
    EXPECT_FALSE(view->GetModify());
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

namespace
{
// Only a file the suite took is offered again in Recent Files.
bool InRecentFiles(CMainFrm* frame, const wxString& path)
{
    const wxFileHistory& history = frame->GetEditorManager()->GetFileHistory();
    for (size_t i = 0; i < history.GetCount(); ++i)
        if (history.GetHistoryFile(i) == path)
            return true;
    return false;
}
}

TEST_F(SuiteLoading, WhatTheFileHoldsIsFoundWhereverItsPiecesCutAndARefusedFileIsNoRecentFile)
{
    // The loader reads 64 KiB pieces; each file's telling byte comes late.
    const std::string ascii(200 * 1024, 'a');
    const std::string bom = "\xEF\xBB\xBF";
    std::string split(64 * 1024 - 1, 'b');
    split += "\xC3\xA9";   // one character over the first pieces' border
    split += ascii;
    const struct
    {
        const char* name;
        std::string bytes;
        const char* encoding;   // nullptr: refused
        std::string text;
    } cases[] = {
        {"utf8.txt", ascii + "\xC3\xA9\n", "UTF-8", ascii + "\xC3\xA9\n"},
        {"split.txt", split, "UTF-8", split},
        {"latin1.txt", ascii + "caf\xE9\n", "Latin-1", ascii + "caf\xC3\xA9\n"},
        {"cut.txt", ascii + "\xC3", "Latin-1", ascii + "\xC3\x83"},
        {"bom.txt", bom + ascii + "\xFF", "UTF-8 BOM", ascii + "\xFF"},
        {"binary.bin", ascii + std::string(1, '\0') + "x", nullptr, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        qmtest::MessageBoxRecorder boxes;
        const wxString path = MakeFile(wxString::FromUTF8(c.name), c.bytes);
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(c.text, ControlBytes(view));
        EXPECT_EQ(c.encoding != nullptr, InRecentFiles(m_frame, view->GetFileFullPath()));
        if (c.encoding)
        {
            EXPECT_EQ(c.encoding, view->GetEncoding());
            EXPECT_EQ(wxString(), TakePluginsOutput());
        }
        else
        {
            EXPECT_TRUE(TakePluginsOutput().Contains(wxT("NUL")));
            EXPECT_EQ(1u, boxes.Boxes().size());
        }
        EXPECT_FALSE(view->GetModify());
    }
}

namespace
{
// What the undo or redo of a reload shows while it runs: each step it tells
// (the work it names, how far it has come, and what the status line says
// then), and the length of the text at each paint of the view, which is
// asked to paint at every step.
class UndoWatch
{
public:
    struct SStep
    {
        SWorkStep::EWork work;
        std::uint64_t done;
        std::uint64_t total;
        wxString status;
    };

    UndoWatch(CMainFrm* frame, CScintillaView* view)
        : m_frame(frame), m_view(view), m_shown(CWorkProgress::Listening())
    {
        s_watch = this;
        CWorkProgress::Listen(&Step);
        m_view->Bind(wxEVT_PAINT, &UndoWatch::Painted, this);
    }
    ~UndoWatch()
    {
        m_view->Unbind(wxEVT_PAINT, &UndoWatch::Painted, this);
        CWorkProgress::Listen(m_shown);
        s_watch = nullptr;
    }
    UndoWatch(const UndoWatch&) = delete;
    UndoWatch& operator=(const UndoWatch&) = delete;

    const std::vector<SStep>& Steps() const { return m_steps; }
    const std::vector<int>& PaintedLengths() const { return m_painted; }
    // The most a step moved the progress on, from the first to the last.
    std::uint64_t LargestMove() const
    {
        std::uint64_t largest = 0;
        for (std::size_t i = 1; i < m_steps.size(); ++i)
            largest = std::max(largest, m_steps[i].done - std::min(m_steps[i].done, m_steps[i - 1].done));
        return largest;
    }

private:
    static void Step(const SWorkStep& step)
    {
        UndoWatch& watch = *s_watch;
        if (watch.m_shown)
            watch.m_shown(step);
        watch.m_steps.push_back({step.work, step.done, step.total, watch.m_frame->GetStatusBar()->GetStatusText(0)});
        watch.m_view->Refresh();
        watch.m_view->Update();
    }
    void Painted(wxPaintEvent& event)
    {
        m_painted.push_back(m_view->GetLength());
        event.Skip();
    }

    CMainFrm* m_frame;
    CScintillaView* m_view;
    CWorkProgress::Listener m_shown;
    std::vector<SStep> m_steps;
    std::vector<int> m_painted;
    static inline UndoWatch* s_watch = nullptr;
};
}

// A reload is one notification and one step to undo; its undo and redo are
// each heard once too, without the text they move, and are long work as a
// load is: the status line names the work and shows it moving piece by
// piece to its end (each step answers the user's input), and the view is
// never painted with a text half put back.
TEST_F(SuiteLoading, AReloadIsOneNotificationAndOneStepToUndoAndSoAreItsUndoAndRedo)
{
    CProgramWiring::Install();
    const std::string first = CText(3 * 1024 * 1024);
    const wxString path = MakeFile(wxT("reload.c"), first);
    CScintillaView* view = Open(m_frame, path);
    const std::string other = "/* reloaded */\n" + CText(3 * 1024 * 1024 + 300 * 1024);
    ASSERT_TRUE(qmtest::WriteFile(path, other));
    InsertionRecorder recorder;
    view->ProcessModified(true);
    EXPECT_TRUE(other == ControlBytes(view));
    EXPECT_EQ(1u, recorder.Insertions().size());
    EXPECT_FALSE(view->GetModify());
    qmtest::PumpPending();
    CScopedTestHook delay(&STestHooks::workProgressDelay, std::chrono::milliseconds(0));
    // Undone and redone, the step is heard once, without the text it moves.
    for (const bool undo : {true, false})
    {
        SCOPED_TRACE(undo ? "undone" : "redone");
        const int lengthBefore = view->GetLength();
        InsertionRecorder heard;
        std::vector<UndoWatch::SStep> steps;
        std::vector<int> painted;
        std::uint64_t largestMove = 0;
        int paintedOnceDone = -1;
        {
            UndoWatch watch(m_frame, view);
            if (undo)
                view->Undo();
            else
                view->Redo();
            steps = watch.Steps();
            painted = watch.PaintedLengths();
            largestMove = watch.LargestMove();
            // Once the work is done, the view paints its whole text.
            qmtest::PumpPending();
            view->Refresh();
            view->Update();
            if (watch.PaintedLengths().size() > painted.size())
                paintedOnceDone = watch.PaintedLengths().back();
        }
        EXPECT_TRUE((undo ? first : other) == ControlBytes(view));
        ASSERT_EQ(1u, heard.Insertions().size());
        EXPECT_EQ(0, heard.Insertions()[0].position);
        EXPECT_EQ(view->GetLength(), heard.Insertions()[0].length);
        EXPECT_EQ(0u, heard.TextHeard());

        ASSERT_GE(steps.size(), 2u);
        EXPECT_TRUE(steps.back().done == steps.back().total) << "the work ended";
        // The status line names the work from its second step on (the
        // first begins it).
        const wxString named = wxString(undo ? wxT("Undoing") : wxT("Redoing")) + wxT(" the reload of ") + path;
        std::size_t otherWork = 0;
        wxString unnamed;
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            otherWork += steps[i].work == (undo ? SWorkStep::EWork::Undoing : SWorkStep::EWork::Redoing) ? 0 : 1;
            if (i > 0 && i + 1 < steps.size() && !steps[i].status.StartsWith(named) && unnamed.empty())
                unnamed = steps[i].status;
        }
        EXPECT_EQ(0u, otherWork) << "steps that name another work, of " << steps.size();
        EXPECT_TRUE(unnamed.empty()) << "the status line does not name the work: " << unnamed;
        // Each text goes and comes in pieces of about a MiB, each a step.
        EXPECT_LE(largestMove, 2u * 1024 * 1024) << "the progress held, then jumped";
        const auto halfMade = std::find_if(painted.begin(), painted.end(), [&](int length) { return length != lengthBefore; });
        EXPECT_TRUE(halfMade == painted.end()) << "painted with " << *halfMade << " bytes of a text half put back";
        EXPECT_EQ(view->GetLength(), paintedOnceDone);
    }
}

namespace
{
// Something done to a file while it loads, once: after the load's first
// piece was read and handed over and before the next is read. The load is
// held there by the progress it tells, not by time.
class MidLoad
{
public:
    explicit MidLoad(std::function<void()> action)
    {
        s_action = std::move(action);
        s_done = false;
        CWorkProgress::Listen(&Step);
    }
    ~MidLoad()
    {
        CWorkProgress::Listen(nullptr);
        s_action = nullptr;
    }
    MidLoad(const MidLoad&) = delete;
    MidLoad& operator=(const MidLoad&) = delete;

    static bool Done() { return s_done; }

private:
    static void Step(const SWorkStep& step)
    {
        if (s_done || step.work != SWorkStep::EWork::Loading || step.done == 0 || step.Ends())
            return;
        s_done = true;
        s_action();
    }

    static std::function<void()> s_action;
    static bool s_done;
};

std::function<void()> MidLoad::s_action;
bool MidLoad::s_done = false;

// A byte written over the file's first, its times then set back as they
// were: only the change time and the bytes tell.
void RewriteKeepingTimes(const std::string& file)
{
    struct stat before;
    ASSERT_EQ(0, ::stat(file.c_str(), &before));
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(1, ::pwrite(fd, "#", 1, 0));
    ::close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
}
}

// A hard link or a mode given and taken back while a file loads (its change
// time and link count move, its bytes do not) is no change of the file; a
// change of its bytes is said as one, not as a file that cannot be read.
TEST_F(SuiteLoading, ALoadJudgesTheFileByItsBytesNotItsLinksOrMode)
{
    const std::string text = CText(3 * 1024 * 1024);
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> act;
        bool opens;
    } cases[] = {
        {"a hard link made and removed",
         [](const std::string& file) {
             EXPECT_EQ(0, ::link(file.c_str(), (file + ".link").c_str()));
             EXPECT_EQ(0, ::unlink((file + ".link").c_str()));
         },
         true},
        {"its mode changed and put back",
         [](const std::string& file) {
             EXPECT_EQ(0, ::chmod(file.c_str(), 0600));
             EXPECT_EQ(0, ::chmod(file.c_str(), 0644));
         },
         true},
        {"a byte rewritten, its times put back", RewriteKeepingTimes, false},
        {"grown by a line",
         [](const std::string& file) {
             std::FILE* out = std::fopen(file.c_str(), "ab");
             ASSERT_NE(nullptr, out);
             std::fputs("int more;\n", out);
             std::fclose(out);
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("held.c"), text);
        const std::string file(path.fn_str());
        qmtest::MessageBoxRecorder boxes;
        CScintillaView* view = nullptr;
        {
            MidLoad during([&] { c.act(file); });
            view = Open(m_frame, path);
            EXPECT_TRUE(MidLoad::Done()) << "the load was not held after its first piece";
        }
        ASSERT_NE(nullptr, view);
        const wxString output = TakePluginsOutput();
        if (c.opens)
        {
            EXPECT_TRUE(view->IsLoaded());
            EXPECT_TRUE(text == ControlBytes(view)) << "the text is not the file's";
            EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
            EXPECT_EQ(wxString(), output);
        }
        else
        {
            const wxString why = wxT("Cannot open ") + path + wxT(": it changed while it was read.");
            ASSERT_EQ(1u, boxes.Boxes().size());
            EXPECT_TRUE(boxes.Boxes()[0].text.StartsWith(why)) << boxes.Boxes()[0].text;
            EXPECT_TRUE(output.Contains(why)) << output;
            EXPECT_FALSE(view->IsLoaded());
            EXPECT_EQ(0, view->GetLength());
            EXPECT_TRUE(view->GetReadOnly());
        }
        m_frame->GetEditorManager()->CloseAll();
        wxRemoveFile(path);
    }
}

// A reload the loader refuses after its first piece (a NUL byte at the end
// of a file of several pieces) leaves the tab as the user had it: the text,
// whether it is modified, and both the steps to undo and the step to redo.
// So does the same fill asked for by a plugin through the suite's loader. A
// first load refused as late leaves its tab empty and read-only.
TEST_F(SuiteLoading, AReloadRefusedLateLeavesTextSavePointUndoAndRedoAsTheyWere)
{
    const std::string text = CText(3 * 1024 * 1024);
    const std::string firstEdit = "int first_edit;\n";
    const std::string lastEdit = "int last_edit;\n";
    const struct
    {
        const char* name;
        bool throughLoader;
    } cases[] = {{"the reload the user chose", false}, {"the suite's loader, asked by a plugin", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("refused.c"), text);
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        // Two edits apart, the second undone: one step to undo, one to redo.
        view->InsertText(0, wxString::FromUTF8(firstEdit.c_str()));
        view->DocumentEnd();
        view->AddText(wxString::FromUTF8(lastEdit.c_str()));
        view->Undo();
        const std::string edited = firstEdit + text;
        ASSERT_TRUE(edited == ControlBytes(view));
        ASSERT_TRUE(view->CanRedo());

        ASSERT_TRUE(qmtest::WriteFile(path, text + std::string(1, '\0')));
        qmtest::MessageBoxRecorder boxes;
        if (c.throughLoader)
        {
            const std::string file(path.fn_str());
            // The view as plugins are handed it.
            lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
            luabind::detail::push(L, view);
            lua_setglobal(L, "handed_view");
            EXPECT_EQ("", qmtest::RunLua("local loader = require 'qmcommon.loader'\n"
                                         "local info, why = loader.fill(handed_view, [==[" + file + "]==], true)\n"
                                         "refusal = { tostring(info), why }\n"
                                         "handed_view = nil"));
            EXPECT_EQ("nil|it holds NUL bytes (a UTF-16 or binary file), which the editor does not open",
                      qmtest::TakeLuaText("refusal"));
        }
        else
        {
            view->ProcessModified(true);
            ASSERT_EQ(1u, boxes.Boxes().size());
            EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("NUL"))) << boxes.Boxes()[0].text;
        }
        TakePluginsOutput();
        EXPECT_TRUE(edited == ControlBytes(view)) << "the text is not the one before the reload";
        EXPECT_TRUE(view->GetModify()) << "the edits count as saved";
        EXPECT_TRUE(view->IsLoaded());
        EXPECT_FALSE(view->GetReadOnly());
        EXPECT_TRUE(view->CanRedo());
        view->Redo();
        EXPECT_TRUE(edited + lastEdit == ControlBytes(view)) << "redo did not bring the undone edit back";
        EXPECT_FALSE(view->CanRedo());
        view->Undo();
        view->Undo();
        EXPECT_TRUE(text == ControlBytes(view)) << "undo did not go back to the file as it was opened";
        EXPECT_FALSE(view->GetModify()) << "the save point moved";
        EXPECT_FALSE(view->CanUndo());
        view->SetSavePoint();
        m_frame->GetEditorManager()->CloseAll();
    }

    qmtest::MessageBoxRecorder boxes;
    CScintillaView* view = Open(m_frame, MakeFile(wxT("late.c"), text + std::string(1, '\0')));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(0, view->GetLength());
    EXPECT_TRUE(view->GetReadOnly());
    EXPECT_FALSE(view->IsLoaded());
    EXPECT_FALSE(view->CanUndo());
    EXPECT_FALSE(view->CanRedo());
    TakePluginsOutput();
}

namespace
{
// While this lives, another program does `outside` to the file each time a
// reload begins, after the editor looked at the file and before the suite's
// loader opens it: the change a user makes in the second or so that a large
// reload spends before it reads.
class ChangedAsTheReloadBegins
{
public:
    explicit ChangedAsTheReloadBegins(const std::string& outside)
    {
        EXPECT_EQ("", qmtest::RunLua("local load = qmcommon_file_load.load\n"
                                     "unwrapped_file_load = load\n"
                                     "qmcommon_file_load.load = function(view, path)\n"
                                     "  " + outside + "\n"
                                     "  return load(view, path)\n"
                                     "end"));
    }
    ~ChangedAsTheReloadBegins()
    {
        EXPECT_EQ("", qmtest::RunLua("qmcommon_file_load.load = unwrapped_file_load\n"
                                     "unwrapped_file_load = nil"));
    }
    ChangedAsTheReloadBegins(const ChangedAsTheReloadBegins&) = delete;
    ChangedAsTheReloadBegins& operator=(const ChangedAsTheReloadBegins&) = delete;
};

bool Offered(CMainFrm* frame, const wxString& path)
{
    std::vector<wxString> changed;
    frame->GetEditorManager()->CheckExternalModification(changed);
    return std::find(changed.begin(), changed.end(), path) != changed.end();
}
}

// A tab records the version of the file its text came from or went to, and
// only a load or save that happened moves it: a return does not offer the
// file after a reload that took bytes newer than those the question was
// about, nor after one the plugins refused (the text is kept over the
// version they refused), and offers it again when nothing was reloaded.
TEST_F(SuiteLoading, AReloadMovesTheTabsVersionOnlyWhenItTookTheFile)
{
    const struct
    {
        const char* name;
        std::string written;      // by another program, before the question
        const char* asTheReloadBegins;   // Lua, with `path`; null: nothing
        bool checked;             // the user's choice in the question
        std::string held;         // the tab's text afterwards
        bool offeredAgain;
    } cases[] = {
        {"another program appended again as the reload began", "int second;\n",
         "local f = io.open(path, 'ab'); f:write('int third;\\n'); f:close()", true,
         "int second;\nint third;\n", false},
        {"another program emptied the file as the reload began", "int second;\n",
         "io.open(path, 'wb'):close()", true, "", false},
        {"the reload read what the question was about", "int second;\n", nullptr, true, "int second;\n", false},
        {"the file now holds NUL bytes: the reload is refused", std::string("int\0second;\n", 12), nullptr, true,
         "int first;\n", false},
        {"nothing was reloaded or kept", "int second;\n", nullptr, false, "int first;\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("version.c"), "int first;\n");
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        ASSERT_FALSE(Offered(m_frame, path));
        ASSERT_TRUE(qmtest::WriteFile(path, c.written));
        ASSERT_TRUE(Offered(m_frame, path));
        {
            qmtest::MessageBoxRecorder boxes;
            std::unique_ptr<ChangedAsTheReloadBegins> outside;
            if (c.asTheReloadBegins)
                outside = std::make_unique<ChangedAsTheReloadBegins>(c.asTheReloadBegins);
            m_frame->GetEditorManager()->Reload(c.checked ? std::vector<wxString>{path} : std::vector<wxString>{});
        }
        TakePluginsOutput();
        EXPECT_TRUE(c.held == ControlBytes(view)) << ControlBytes(view);
        EXPECT_EQ(c.offeredAgain, Offered(m_frame, path)) << "offered at the next return";
        EXPECT_EQ(c.offeredAgain, Offered(m_frame, path)) << "and at the one after";
        view->SetSavePoint();
        m_frame->GetEditorManager()->CloseAll();
    }
}

// Every completed load of a tab moves its version, whichever door it came
// through: a plugin that reloads the tab through the suite's load extension
// itself, or through the control's own LoadFile, leaves the tab holding the
// version it read. A return then offers nothing, and after an Undo and an
// edit a save asks nothing: the disk holds what was reloaded.
TEST_F(SuiteLoading, ALoadAPluginMakesItselfMovesTheTabsVersion)
{
    const auto suitesLoad = [](CScintillaView*, const wxString&) {
        EXPECT_EQ("", qmtest::RunLua("local view = Quillmere.GetMainFrame():GetEditorManager()"
                                     ":GetCurrentScintillaView()\n"
                                     "qmcommon_file_load.load(view, view:GetFilePath())"));
    };
    const auto ownLoadFile = [](CScintillaView* view, const wxString& path) { EXPECT_TRUE(view->LoadFile(path)); };
    const struct
    {
        const char* name;
        std::function<void(CScintillaView*, const wxString&)> reload;
    } doors[] = {
        {"the suite's load extension called by a plugin", suitesLoad},
        {"the control's own LoadFile", ownLoadFile},
    };
    for (const auto& door : doors)
    {
        SCOPED_TRACE(door.name);
        const wxString path = MakeFile(wxT("plugin.c"), "int first;\n");
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        ASSERT_TRUE(qmtest::WriteFile(path, "int second, third;\n"));
        ASSERT_TRUE(Offered(m_frame, path));
        door.reload(view, path);
        EXPECT_EQ("int second, third;\n", ControlBytes(view));
        EXPECT_FALSE(Offered(m_frame, path)) << "the return offers the version the tab took";
        if (view->CanUndo())
            view->Undo();
        view->DocumentEnd();
        view->AddText(wxT("int mine;\n"));
        const std::string saved = ControlBytes(view);
        {
            qmtest::MessageBoxRecorder boxes(wxCANCEL);
            EXPECT_TRUE(m_frame->GetEditorManager()->Save()) << TakePluginsOutput();
            EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
        }
        EXPECT_TRUE(saved == qmtest::ReadFile(path)) << qmtest::ReadFile(path);
        TakePluginsOutput();
        m_frame->GetEditorManager()->CloseAll();
    }
}

namespace
{
// Another program writes the file, its modification time a second after the
// last one, so that every write is a new stamp whatever the clock.
void WriteLater(const wxString& path, const std::string& bytes)
{
    const std::string file(path.fn_str());
    struct stat before;
    ASSERT_EQ(0, ::stat(file.c_str(), &before));
    ASSERT_TRUE(qmtest::WriteFile(path, bytes));
    struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
}
}

// The user keeps a tab's text over a version of its file by leaving it
// unchecked at OK, and the plugins do by refusing its reload (the file now
// holds NUL bytes, which the box says); Escape keeps nothing. A version kept
// over is not offered again, a later one is; a file whose bytes are put back
// under a new time (a stash and its pop) is not offered; and the tab's own
// version stays the one its text came from, so a save asks first.
TEST_F(SuiteLoading, AVersionTheTextWasKeptOverIsNotOfferedAgainButALaterOneIs)
{
    const std::string first = "int first;\n";
    enum class EAnswer
    {
        Unchecked,
        Refused,
        Escape
    };
    const struct
    {
        const char* name;
        EAnswer answer;
        std::string written;
        bool offeredAgain;
    } cases[] = {
        {"left unchecked at OK", EAnswer::Unchecked, "int second;\n", false},
        {"reloaded and refused: the file now holds NUL bytes", EAnswer::Refused, std::string("int\0second;\n", 12),
         false},
        {"the question closed by Escape", EAnswer::Escape, "int second;\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("kept.c"), first);
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        CEditorManager* editors = m_frame->GetEditorManager();
        WriteLater(path, c.written);
        ASSERT_TRUE(Offered(m_frame, path));
        {
            qmtest::MessageBoxRecorder boxes;
            if (c.answer == EAnswer::Unchecked)
            {
                CFileVersion asked;
                asked.Take(std::string(path.fn_str()));
                editors->Reload({}, {{path, asked}});
            }
            else if (c.answer == EAnswer::Refused)
                editors->Reload({path});
            const wxString why = path + wxT(" was not reloaded: it holds NUL bytes");
            ASSERT_EQ(c.answer == EAnswer::Refused ? 1u : 0u, boxes.Boxes().size());
            if (c.answer == EAnswer::Refused)
            {
                EXPECT_TRUE(boxes.Boxes()[0].text.StartsWith(why)) << boxes.Boxes()[0].text;
            }
        }
        const wxString output = TakePluginsOutput();
        EXPECT_EQ(c.answer == EAnswer::Refused, output.Contains(wxT("This version of the file is not offered again.")))
            << output;
        EXPECT_FALSE(output.Contains(wxT("Cannot open"))) << output;
        EXPECT_TRUE(first == ControlBytes(view)) << ControlBytes(view);
        EXPECT_EQ(c.offeredAgain, Offered(m_frame, path)) << "offered at the next return";
        EXPECT_EQ(c.offeredAgain, Offered(m_frame, path)) << "and at the one after";
        {
            qmtest::MessageBoxRecorder boxes(wxCANCEL);
            EXPECT_FALSE(view->Save());
            ASSERT_EQ(1u, boxes.Boxes().size()) << "a save asks before it overwrites the file";
            EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("changed on disk"))) << boxes.Boxes()[0].text;
            EXPECT_TRUE(c.written == qmtest::ReadFile(path));
        }
        WriteLater(path, first);
        EXPECT_FALSE(Offered(m_frame, path)) << "the bytes the text came from, put back under a new time";
        WriteLater(path, "int later;\n");
        EXPECT_TRUE(Offered(m_frame, path)) << "a later version";
        view->SetSavePoint();
        editors->CloseAll();
    }
}

// The suite's loader lets the old text go unheard, so that the toolkit does
// not convert it for the notice, and the undo and redo of a reload hear only
// its marks: a reload, its undo and its redo are each heard all the same,
// once, by plugins and by the Symbol view, whatever the line count.
TEST_F(SuiteLoading, AReloadAndItsUndoAndRedoAreEachHeardOnceWhateverTheLineCount)
{
    std::string eleven;
    std::string elevenOthers;
    for (int line = 0; line < 11; ++line)
    {
        eleven += "int line" + std::to_string(line) + ";\n";
        elevenOthers += "int other" + std::to_string(line) + ";\n";
    }
    const struct
    {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"eleven lines become one", eleven, "int one;"},
        {"eleven lines become none", eleven, ""},
        {"one line becomes eleven", "int one;", eleven},
        {"eleven lines become eleven others", eleven, elevenOthers},
        {"one line becomes another", "int one;", "int another;"},
    };
    const auto heard = [] {
        EXPECT_EQ("", qmtest::RunLua("heard_text = { tostring(heard.lines), tostring(heard.symbols) }\n"
                                     "heard.lines, heard.symbols = 0, 0"));
        return qmtest::TakeLuaText("heard_text");
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("lines.c"), c.before);
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        m_frame->UpdateSymbolView();
        EXPECT_EQ("", qmtest::RunLua("heard = { lines = 0, symbols = 0 }\n"
                                     "for name, kind in pairs({ qmcommon_line_numbers = 'onnotify',\n"
                                     "                          qmcommon_views_fill = 'fill' }) do\n"
                                     "  local extension = _G[name]\n"
                                     "  local call = extension[kind]\n"
                                     "  extension[kind] = function(...)\n"
                                     "    local key = kind == 'fill' and 'symbols' or 'lines'\n"
                                     "    heard[key] = heard[key] + 1\n"
                                     "    return call(...)\n"
                                     "  end\n"
                                     "  heard[name] = call\n"
                                     "end"));
        ASSERT_TRUE(qmtest::WriteFile(path, c.after));
        m_frame->GetEditorManager()->Reload({path});
        EXPECT_TRUE(c.after == ControlBytes(view));
        EXPECT_EQ("1|1", heard()) << "the reload: line_added, then the Symbol view";
        view->Undo();
        EXPECT_TRUE(c.before == ControlBytes(view));
        EXPECT_EQ("1|1", heard()) << "its undo: line_added, then the Symbol view";
        view->Redo();
        EXPECT_TRUE(c.after == ControlBytes(view));
        EXPECT_EQ("1|1", heard()) << "its redo: line_added, then the Symbol view";
        EXPECT_EQ("", qmtest::RunLua("qmcommon_line_numbers.onnotify = heard.qmcommon_line_numbers\n"
                                     "qmcommon_views_fill.fill = heard.qmcommon_views_fill\n"
                                     "heard = nil"));
        TakePluginsOutput();
        qmtest::PumpPending();
        view->SetSavePoint();
        m_frame->GetEditorManager()->CloseAll();
    }
}

// A line_added listener (a plugin of the fixtures) finds the document as a
// load, a reload, its undo or its redo leaves it: the line ends and the
// encoding of the text it hears of, not those of the text before, whether
// the text went in one piece or in several. Each is heard once.
TEST_F(SuiteLoading, ALineAddedListenerFindsTheLineEndsAndEncodingOfTheTextItHearsOf)
{
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxT(QM_TEST_FIXTURES "/lineends"));
    const auto ending = [](const std::string& text, const char* end) {
        std::string ended;
        for (const char c : text)
            ended += c == '\n' ? std::string(end) : std::string(1, c);
        return ended;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::string large = CText(3 * 1024 * 1024);
    const struct
    {
        const char* name;
        std::string before;
        const char* heardBefore; // "<line-end mode> <encoding>"
        std::string after;
        const char* heardAfter;
    } cases[] = {
        {"LF and UTF-8 reloaded as CR LF and Latin-1", "one\ntwo\n", "2 UTF-8", "one\r\ntwo\r\ncaf\xE9\r\n",
         "0 Latin-1"},
        {"CR LF and Latin-1 reloaded as CR and UTF-8 with a mark", "caf\xE9\r\nau lait\r\n", "0 Latin-1",
         bom + "one\rtwo\r", "1 UTF-8 BOM"},
        {"pieces of LF reloaded as pieces of CR LF with a mark", large, "2 UTF-8", bom + ending(large, "\r\n"),
         "0 UTF-8 BOM"},
        {"pieces of CR reloaded as pieces of LF", ending(large, "\r"), "1 UTF-8", large, "2 UTF-8"},
    };
    const auto heard = [] { return qmtest::TakeLuaList("lineends_heard"); };
    using Heard = std::vector<std::string>;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("ends.c"), c.before);
        heard();
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(Heard{c.heardBefore}, heard()) << "the first load";
        ASSERT_TRUE(qmtest::WriteFile(path, c.after));
        m_frame->GetEditorManager()->Reload({path});
        EXPECT_EQ(Heard{c.heardAfter}, heard()) << "the reload";
        view->Undo();
        qmtest::PumpPending();
        EXPECT_EQ(Heard{c.heardBefore}, heard()) << "its undo";
        view->Redo();
        qmtest::PumpPending();
        EXPECT_EQ(Heard{c.heardAfter}, heard()) << "its redo";
        EXPECT_EQ(wxString(), TakePluginsOutput());
        view->SetSavePoint();
        m_frame->GetEditorManager()->CloseAll();
    }
}

TEST_F(SuiteLoading, ALargeCFileIsShownStyledAndStyledToItsEndWhenIdle)
{
    const std::string text = CText(4 * 1024 * 1024);
    CScintillaView* view = Open(m_frame, MakeFile(wxT("large.c"), text));
    ASSERT_EQ(wxSTC_LEX_CPP, view->GetLexer());
    // The top is styled before anything paints; most of the text is not yet.
    EXPECT_EQ(wxSTC_C_COMMENT, view->GetStyleAt(0));
    EXPECT_LT(view->GetEndStyled(), view->GetLength() / 2);

    ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetEndStyled() >= view->GetLength(); }));
    const std::string idle = Styles(view);
    std::vector<int> idleLevels;
    for (int line = 0; line < view->GetLineCount(); ++line)
        idleLevels.push_back(view->GetFoldLevel(line));
    view->Colourise(0, -1);
    EXPECT_TRUE(idle == Styles(view)) << "styles differ from a whole pass";
    std::vector<int> wholeLevels;
    for (int line = 0; line < view->GetLineCount(); ++line)
        wholeLevels.push_back(view->GetFoldLevel(line));
    EXPECT_TRUE(idleLevels == wholeLevels) << "fold levels differ from a whole pass";
}

// The loader's allocation names the file it is for, and the control gives it
// what that file needs beyond a script's cap; a script's own allocation
// above the cap is still refused, and naming the file earns no more than it
// needs.
TEST_F(SuiteLoading, AFileAboveTheScriptsAllocationCapIsFilledWithoutRefusal)
{
    constexpr int kMegabytes = 300;
    const wxString path = MakeLargeFile(wxT("large.txt"), kMegabytes);
    CScintillaView* view = nullptr;
    std::string said;
    qmtest::MessageBoxRecorder boxes;
    {
        ErrorOutput errors;
        view = Open(m_frame, path);
        said = errors.Text();
    }
    ASSERT_NE(nullptr, view);
    for (const auto& box : boxes.Boxes())
        ADD_FAILURE() << box.text;
    EXPECT_EQ(kMegabytes * 1024 * 1024, view->GetLength());
    EXPECT_EQ(std::string::npos, said.find("message 2446 refused")) << said;

    const std::string file(path.fn_str());
    const long needed = CRawMessageGuard::RoomForFile(file);
    EXPECT_GT(needed, CRawMessageGuard::kScriptBytes);
    EXPECT_TRUE(CRawMessageGuard::Admits(*view, qmc::SCI_ALLOCATE, RawArg::Number(needed), RawArg::Text(file.c_str())));
    {
        ErrorOutput errors;
        EXPECT_FALSE(
            CRawMessageGuard::Admits(*view, qmc::SCI_ALLOCATE, RawArg::Number(needed + 1), RawArg::Text(file.c_str())));
        view->SendMsg(qmc::SCI_ALLOCATE, CRawMessageGuard::kScriptBytes + 1);
        said = errors.Text();
    }
    EXPECT_EQ(2u, [&] {
        std::size_t count = 0;
        for (std::size_t at = said.find("message 2446 refused"); at != std::string::npos;
             at = said.find("message 2446 refused", at + 1))
            ++count;
        return count;
    }()) << said;
    view->SetSavePoint();
    m_frame->GetEditorManager()->CloseAll();
    wxRemoveFile(path);
}

// A frame shown and not yet painted (as at start-up, where a file given on
// the command line is loaded before the first paint) is painted while a load
// longer than the moment runs, its status line naming the file and how far
// the load has come; the message before comes back at the end.
TEST_F(SuiteLoading, ALongLoadIsShownInTheStatusLineOfAPaintedFrame)
{
    // The program's wiring hands the status line the steps of a load.
    CProgramWiring::Install();
    // Shown again and opened at once: the display has yet to expose it.
    m_frame->Hide();
    qmtest::PumpPending();
    m_frame->Show();
    const wxString before = m_frame->GetStatusBar()->GetStatusText(0);
    const wxString path = MakeLargeFile(wxT("long.txt"), 6);
    CScopedTestHook delay(&STestHooks::workProgressDelay, std::chrono::milliseconds(0));
    qmtest::MessageBoxRecorder boxes;
    std::vector<wxString> shown;
    std::string errors;
    {
        ErrorOutput stderrOutput;
        StatusPaints paints(m_frame->GetStatusBar());
        ASSERT_NE(nullptr, Open(m_frame, path));
        shown = paints.Texts();
        errors = stderrOutput.Text();
    }
    ASSERT_FALSE(shown.empty()) << "the frame was not painted while the file loaded";
    // Each paint of the load names the file and how far it has come, never
    // less far than the one before.
    const wxString loading = wxT("Loading ") + path + wxT("\u2026 ");
    long last = -1;
    int progress = 0;
    for (const wxString& text : shown)
    {
        if (!text.StartsWith(loading))
            continue;
        long percent = -1;
        EXPECT_TRUE(text.Mid(loading.length()).BeforeLast('%').ToLong(&percent)) << text;
        EXPECT_GE(percent, last) << text;
        EXPECT_LT(percent, 100) << text;
        last = percent;
        ++progress;
    }
    EXPECT_GE(progress, 1) << shown.front();
    EXPECT_EQ(before, m_frame->GetStatusBar()->GetStatusText(0));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(std::string::npos, errors.find("Gtk-CRITICAL")) << "the paints laid nothing out below zero\n" << errors;
}

// What the frame painted while a load ran: each text of the status line as
// it painted, whether the new file's tab was in the tab row then, and
// whether the tab row painted with that tab while the load was shown.
class LoadPaints : public wxEventFilter
{
public:
    struct SStatusPaint
    {
        wxString text;
        bool tabThere;
    };

    LoadPaints(CMainFrm* frame, const wxString& caption, const wxString& loading)
        : m_frame(frame), m_caption(caption), m_loading(loading)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~LoadPaints() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        wxStatusBar* line = m_frame->GetStatusBar();
        if (event.GetEventObject() == line)
            m_status.push_back({line->GetStatusText(0), TabThere()});
        else if (dynamic_cast<wxAuiTabCtrl*>(event.GetEventObject()) && TabThere() &&
                 line->GetStatusText(0).StartsWith(m_loading))
            m_tabPaintedLoading = true;
        return Event_Skip;
    }

    const std::vector<SStatusPaint>& Status() const { return m_status; }
    bool TabPaintedWhileLoading() const { return m_tabPaintedLoading; }

private:
    bool TabThere() const
    {
        wxFlatNotebook* book = m_frame->GetNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (book->GetPageText(i) == m_caption)
                return true;
        return false;
    }

    CMainFrm* m_frame;
    wxString m_caption;
    wxString m_loading;
    std::vector<SStatusPaint> m_status;
    bool m_tabPaintedLoading = false;
};

// A large load, as the program is started with -f: the frame shown just
// before it, no test hook on when progress is shown. Its frame, its tab and
// "Loading ... N%" are painted within its first tenth (the file's check
// made in the same reading as the fill, not in a reading of its own before
// it), the tab in the tab row from then on.
TEST_F(SuiteLoading, ALargeLoadIsPaintedWithItsTabAndProgressWithinItsFirstTenth)
{
    CProgramWiring::Install();
    m_frame->Hide();
    qmtest::PumpPending();
    m_frame->Show();
    const int megabytes = static_cast<int>(CStatusLine::kWorkShownFrom / (1024 * 1024)) + 8;
    const wxString path = MakeLargeFile(wxT("first-tenth.c"), megabytes);
    const wxString loading = wxT("Loading ") + path + wxT("\u2026 ");
    qmtest::MessageBoxRecorder boxes;
    std::vector<LoadPaints::SStatusPaint> status;
    bool tabPainted = false;
    {
        LoadPaints paints(m_frame, wxT("first-tenth.c"), loading);
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(static_cast<int>(megabytes * 1024 * 1024), view->GetLength());
        status = paints.Status();
        tabPainted = paints.TabPaintedWhileLoading();
    }
    long first = -1;
    bool tabThere = false;
    for (const LoadPaints::SStatusPaint& paint : status)
    {
        if (!paint.text.StartsWith(loading))
            continue;
        EXPECT_TRUE(paint.text.Mid(loading.length()).BeforeLast('%').ToLong(&first)) << paint.text;
        tabThere = paint.tabThere;
        break;
    }
    ASSERT_GE(first, 0) << "no paint showed the load" << (status.empty() ? wxString() : status.back().text);
    EXPECT_LT(first, 10) << "first shown at " << first << "%";
    EXPECT_TRUE(tabThere) << "the file's tab was not in the tab row when the load was first painted";
    EXPECT_TRUE(tabPainted) << "the tab row did not paint the file's tab while the load was shown";
    EXPECT_TRUE(boxes.Boxes().empty());
    m_frame->GetEditorManager()->CloseAll();
    wxRemoveFile(path);
}

// A file named in Latin-1 under a UTF-8 locale: the status line names it as
// its tab does, with the characters the bytes stand for.
TEST_F(SuiteLoading, ALongLoadNamesAFileNamedInLatin1AsItsTabDoes)
{
    CProgramWiring::Install();
    const wxString made = MakeLargeFile(wxT("named.txt"), 6);
    const std::string folder(wxFileName(made).GetPath().fn_str());
    const std::string bytes = folder + "/r\xE9sum\xE9.txt";
    ASSERT_EQ(0, std::rename(std::string(made.fn_str()).c_str(), bytes.c_str()));
    const wxString path = CLuaText::PathToWx(bytes);
    CScopedTestHook delay(&STestHooks::workProgressDelay, std::chrono::milliseconds(0));
    qmtest::MessageBoxRecorder boxes;
    std::vector<wxString> shown;
    {
        StatusPaints paints(m_frame->GetStatusBar());
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(wxString::FromUTF8("r\u00E9sum\u00E9.txt"), view->GetTabText());
        shown = paints.Texts();
    }
    const wxString loading = wxT("Loading ") + CLuaText::ForLabel(path) + wxT("\u2026 ");
    EXPECT_TRUE(loading.Contains(wxString::FromUTF8("/r\u00E9sum\u00E9.txt")));
    int named = 0;
    for (const wxString& text : shown)
        named += text.StartsWith(loading) ? 1 : 0;
    EXPECT_GE(named, 1) << (shown.empty() ? wxString(wxT("(no paint)")) : shown.back());
    EXPECT_TRUE(boxes.Boxes().empty());
    wxRemoveFile(path);
}

// Keys and clicks a load did not take are still said once it has ended,
// whether they came while its progress was shown or were found as it ended:
// "Ready!", which the loaded tab brings as it is selected, waits until the
// notice has stood its while, then comes.
TEST_F(SuiteLoading, InputALoadDidNotTakeIsStillSaidOnceItHasEnded)
{
    const wxString path = MakeLargeFile(wxT("typed over.txt"), 6);
    const wxString notTaken = wxT("Keys and clicks given while ") + path + wxT(" loaded were not taken.");
    CScopedTestHook delay(&STestHooks::workProgressDelay, std::chrono::milliseconds(0));
    struct SCase
    {
        const char* name;
        bool whileShown;
        std::chrono::milliseconds noticeFor;
    };
    const SCase cases[] = {
        {"while the progress was shown", true, std::chrono::hours(1)},
        {"as the load ended", false, std::chrono::hours(1)},
        {"as the load ended, the notice's while over", false, std::chrono::milliseconds(0)},
    };
    CEditorManager* editors = m_frame->GetEditorManager();
    IEditorObserver* observer = editors->GetObserver();
    ASSERT_NE(nullptr, observer);
    // The tab shown while the file loads: the loaded one is selected as it
    // ends.
    ASSERT_NE(nullptr, Open(m_frame, MakeFile(wxT("shown.txt"), "shown\n")));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScopedTestHook notice(&STestHooks::noticeShownFor, c.noticeFor);
        bool said = false;
        const StepsSeen steps([&](const SWorkStep& step) {
            if (said || (c.whileShown ? step.done == 0 || step.Ends() : !step.Ends()))
                return;
            said = true;
            observer->OnInputNotTaken(path);
        });
        CScintillaView* view = Open(m_frame, path);
        ASSERT_NE(nullptr, view);
        ASSERT_TRUE(said);
        qmtest::PumpPending();
        wxStatusBar* line = m_frame->GetStatusBar();
        if (c.noticeFor > std::chrono::minutes(1))
        {
            EXPECT_EQ(notTaken, line->GetStatusText(0));
        }
        else
        {
            EXPECT_TRUE(qmtest::PumpUntil([&] { return line->GetStatusText(0) == wxT("Ready!"); }))
                << line->GetStatusText(0);
        }
        editors->ClosePage(editors->GetIndexByFilePath(path));
    }
    wxRemoveFile(path);
}

// With a path far longer than the status line, what the line says of a
// long work and of the keys and clicks it did not take is read whole, while
// the work runs and once it has ended: every word of the sentence and the
// file's name, the path losing folders from its start, never cut at the
// field's end. So for a load and for the undo of its reload.
TEST_F(SuiteLoading, TheStatusLineSaysWhatAWorkDidNotTakeWholeWithALongPath)
{
    wxString folder = qmtest::MakeTempDir();
    for (int depth = 0; depth < 8; ++depth)
    {
        folder += wxString::Format(wxT("/a-folder-named-at-some-length-%d"), depth);
        ASSERT_TRUE(wxMkdir(folder));
    }
    const wxString path = folder + wxT("/big150.c");
    const std::string text = CText(6 * 1024 * 1024);
    ASSERT_TRUE(qmtest::WriteFile(path, text));
    CScopedTestHook delay(&STestHooks::workProgressDelay, std::chrono::milliseconds(0));
    CScopedTestHook notice(&STestHooks::noticeShownFor, std::chrono::hours(1));
    auto* line = dynamic_cast<CStatusLine*>(m_frame->GetStatusBar());
    ASSERT_NE(nullptr, line);
    IEditorObserver* observer = m_frame->GetEditorManager()->GetObserver();
    ASSERT_NE(nullptr, observer);
    // Each text the line showed with the notice, from a step of the work
    // the input came in to its end.
    const auto whileWorking = [&](const std::function<void()>& work) {
        std::vector<wxString> shown;
        bool said = false;
        const StepsSeen steps([&](const SWorkStep& step) {
            if (step.done == 0 || step.Ends())
                return;
            if (!said)
                observer->OnInputNotTaken(path);
            said = true;
            shown.push_back(line->GetStatusText(0));
        });
        work();
        EXPECT_TRUE(said) << "no step of the work was shown";
        return shown;
    };
    const auto readWhole = [&](const wxString& said, const wxString& begins, const wxString& ends) {
        EXPECT_TRUE(said.StartsWith(begins)) << said;
        EXPECT_TRUE(said.EndsWith(ends)) << said;
        EXPECT_TRUE(said.Contains(wxT("/big150.c"))) << said;
        EXPECT_LE(line->GetTextExtent(said).x, line->MessageRoom()) << said;
    };
    CScintillaView* view = nullptr;
    for (const wxString& said : whileWorking([&] { view = Open(m_frame, path); }))
        readWhole(said, wxT("Loading "), wxT("% \u2014 keys and clicks are not taken until it ends"));
    ASSERT_NE(nullptr, view);
    readWhole(line->GetStatusText(0), wxT("Keys and clicks given while "), wxT(" loaded were not taken."));

    ASSERT_TRUE(qmtest::WriteFile(path, "/* reloaded */\n" + text));
    m_frame->GetEditorManager()->Reload({path});
    for (const wxString& said : whileWorking([&] { view->Undo(); }))
        readWhole(said, wxT("Undoing the reload of "), wxT("% \u2014 keys and clicks are not taken until it ends"));
    qmtest::PumpPending();
    readWhole(line->GetStatusText(0), wxT("Keys and clicks given while the reload of "),
              wxT(" was undone were not taken."));
    EXPECT_TRUE(text == ControlBytes(view));
    view->SetSavePoint();
    m_frame->GetEditorManager()->CloseAll();
}

// A close that stopped a file's first load and then did not happen (the
// user's Cancel at the question about another tab) opens the file again,
// and Plugins Output says so, not that the file could not be opened.
TEST_F(SuiteLoading, AFirstLoadStoppedByACloseThatDidNotHappenIsOpenedAgainAndSaidSo)
{
    const wxString edited = MakeFile(wxT("edited.txt"), "kept\n");
    CScintillaView* kept = Open(m_frame, edited);
    ASSERT_NE(nullptr, kept);
    kept->AddText(wxT("edit"));
    const wxString path = MakeLargeFile(wxT("stopped.txt"), 6);
    const std::string bytes(path.fn_str());
    bool asked = false;
    TakePluginsOutput();
    {
        const StepsSeen steps([&](const SWorkStep& step) {
            if (asked || step.path != bytes)
                return;
            asked = true;
            CLoadStop::AskToStop();
        });
        CScintillaView* stopped = Open(m_frame, path);
        ASSERT_TRUE(asked);
        ASSERT_NE(nullptr, stopped);
        EXPECT_TRUE(stopped->LoadStopped());
        qmtest::MessageBoxRecorder cancel(wxCANCEL);
        m_frame->Close();
        EXPECT_TRUE(qmtest::PumpUntil([&] {
            CScintillaView* again = m_frame->GetEditorManager()->GetScintillaView(
                m_frame->GetEditorManager()->GetIndexByFilePath(path));
            return again && again->GetLength() == 6 * 1024 * 1024;
        })) << "the file was not opened again";
        EXPECT_FALSE(cancel.Boxes().empty()) << "the close asked nothing";
    }
    const wxString said = TakePluginsOutput();
    EXPECT_FALSE(said.Contains(wxT("Cannot open"))) << said;
    EXPECT_TRUE(said.Contains(path + wxT(" is opened again: its load was stopped for a close that did not happen.")))
        << said;
    kept->SetSavePoint();
    m_frame->GetEditorManager()->CloseAll();
    wxRemoveFile(path);
}

// A plugin is handed views by extension points and by the editor manager:
// whichever door, it holds the same kind of object, which the suite's loader
// fills.
TEST_F(SuiteLoading, TheLoaderFillsAViewFromEveryDoor)
{
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxT(QM_TEST_FIXTURES "/doors"));
    const wxString path = MakeFile(wxT("doors.txt"), "first text\n");
    CScintillaView* view = Open(m_frame, path);
    ASSERT_NE(nullptr, view);
    const std::string second = "second text\n";
    ASSERT_TRUE(qmtest::WriteFile(path, second));
    ASSERT_EQ("", qmtest::RunLua("doors_log = {} doors_file = [==[" + std::string(path.fn_str()) + "]==]"));
    const bool mayClose = m_frame->GetEditorManager()->QueryClose(view);
    ASSERT_EQ("", qmtest::RunLua("doors_file = nil"));
    EXPECT_TRUE(mayClose);
    EXPECT_EQ((std::vector<std::string>{"point filled alike", "current filled alike", "path filled alike"}),
              qmtest::TakeLuaList("doors_log"));
    EXPECT_EQ(second, ControlBytes(view));
    // The loader filled the view behind its back: the tab still holds the
    // first version, which a return (a window manager's activation) would
    // offer to reload in a box the frame must not be destroyed under.
    view->SetSavePoint();
    m_frame->GetEditorManager()->CloseAll();
    wxRemoveFile(path);
}
