// What keeps a user's edits from being lost or hidden, with the recording
// plugin: the marker in the tab and the frame's title, changes made on disk
// by other programs and the reload question, the close questions, and Save
// As without a name.
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>

#include "support/EditorTestSupport.h"
#include "support/ReloadQuestion.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/LuaText.h"
#include "platform/TestsOnly.h"
#include "platform/wxFlatNotebook.h"
#include "app/MainFrm.h"
#include "base/MessageBox.h"
#include "support/TestSupport.h"

using namespace edittest;

namespace unsavededits
{
class UnsavedEdits : public EditorFrameTest
{
};

timespec ModificationTime(const wxString& path)
{
    struct stat info = {};
    EXPECT_EQ(0, stat(std::string(path.fn_str()).c_str(), &info)) << path;
    return info.st_mtim;
}

void SetModificationTime(const wxString& path, timespec time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(0, utimensat(AT_FDCWD, std::string(path.fn_str()).c_str(), times, 0)) << path;
}

// Boxes answered as a user pressing Enter would: with their default button.
class EnterAnswersBoxes
{
public:
    EnterAnswersBoxes() : m_log(qmtest::MakeTempDir() + wxT("/boxes.log"))
    {
        setenv(CTestsOnly::kLogBoxes, m_log.fn_str(), 1);
    }
    ~EnterAnswersBoxes() { unsetenv(CTestsOnly::kLogBoxes); }
    std::string Log() const { return qmtest::BoxesLogged(m_log); }

private:
    wxString m_log;
};
}

using namespace unsavededits;

TEST_F(UnsavedEdits, TheTitleFollowsTheTabsMarker)
{
    CScintillaView* view = OpenFile(wxT("title.txt"));
    const wxString clean = wxT("[ title.txt ] - Vantrel Quillmere");
    const wxString marked = wxT("[ title.txt* ] - Vantrel Quillmere");
    EXPECT_EQ(clean, frame->GetTitle());
    view->AddText(wxT("x"));
    EXPECT_EQ(marked, frame->GetTitle()) << "at the first edit, with the tab";
    view->Undo();
    EXPECT_EQ(clean, frame->GetTitle()) << "undone back to the saved text";

    view->AddText(wxT("y"));
    Lua("fixture.save = {false, false}");
    EXPECT_FALSE(editors->Save());
    EXPECT_EQ(marked, frame->GetTitle()) << "a failed save leaves the edit marked";
    Lua("fixture.save = {false, true}");
    EXPECT_TRUE(editors->Save());
    EXPECT_EQ(clean, frame->GetTitle());

    // A reload ends at a save point without an edit after it.
    view->AddText(wxT("z"));
    view->ProcessModified(true);
    EXPECT_EQ(wxT("title.txt"), view->GetTabText());
    EXPECT_EQ(clean, frame->GetTitle());
}

TEST_F(UnsavedEdits, AFailedSaveSaysSoInTheStatusLine)
{
    CScintillaView* view = OpenFile(wxT("status.txt"));
    view->DocumentEnd();
    view->AddText(wxT(" edit"));
    Lua("fixture.save = {false, false}");
    EXPECT_FALSE(editors->Save());
    EXPECT_EQ(path + wxT(" was not saved."), frame->GetStatusBar()->GetStatusText(0));
    Lua("fixture.save = {false, true}");
    EXPECT_TRUE(editors->Save());
    EXPECT_EQ(wxT("Ready!"), frame->GetStatusBar()->GetStatusText(0));
}

// A plugin that fails inside a save (a Lua error, its call budget) cannot
// tell the user itself: the box names the file and the plugin's error.
TEST_F(UnsavedEdits, ASaveWhosePluginFailsSaysWhichFileAndWhyInABox)
{
    CScintillaView* view = OpenFile(wxT("failing.txt"));
    view->DocumentEnd();
    view->AddText(wxT(" edit"));
    Lua("fixture.save = {'error', true}");
    qmtest::MessageBoxRecorder boxes;
    EXPECT_FALSE(editors->Save());
    ASSERT_EQ(1u, boxes.Boxes().size());
    const wxString& text = boxes.Boxes()[0].text;
    EXPECT_TRUE(text.Contains(path + wxT(" could not be saved"))) << text;
    EXPECT_TRUE(text.Contains(wxT("fixture failure"))) << text;
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ(path + wxT(" was not saved."), frame->GetStatusBar()->GetStatusText(0));
}

// Two writes within one second, a write that keeps the time, one that puts
// the old time back on as many bytes and a file of the same size and time
// renamed over the old one are each another version of the file.
TEST_F(UnsavedEdits, AnOutsideChangeIsSeenWithinTheSameSecondOrByItsSizeAlone)
{
    CScintillaView* view = OpenFile(wxT("outside.txt"), "one line");
    const time_t second = 1700000000;
    const struct
    {
        const char* name;
        std::string text;
        long nanoseconds;
        bool renamedOver;
    } cases[] = {
        {"0.3 s later, same size", "two line", 400000000, false},
        {"same time, other size", "one line and more", 100000000, false},
        {"an earlier time, same size", "two line", 0, false},
        {"same size, the old time put back", "two line", 100000000, false},
        {"another file of the same size and time renamed over it", "two line", 100000000, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qmtest::WriteFile(path, "one line"));
        SetModificationTime(path, {second, 100000000});
        view->ProcessModified(true);
        EXPECT_FALSE(view->IsModifiedExternally()) << "the view reloaded this version";
        WaitForTheChangeTimeToMove(path);
        const wxString written = c.renamedOver ? path + wxT(".new") : path;
        ASSERT_TRUE(qmtest::WriteFile(written, c.text));
        SetModificationTime(written, {second, c.nanoseconds});
        if (c.renamedOver)
        {
            ASSERT_EQ(0, rename(std::string(written.fn_str()).c_str(), std::string(path.fn_str()).c_str()));
        }
        EXPECT_TRUE(view->IsModifiedExternally());
        std::vector<wxString> changed;
        editors->CheckExternalModification(changed);
        EXPECT_EQ(std::vector<wxString>{path}, changed);
    }
}

TEST_F(UnsavedEdits, AFormatterRunningRightAfterASaveIsSeen)
{
    CScintillaView* view = OpenFile(wxT("formatted.txt"));
    view->DocumentEnd();
    view->AddText(wxT(" edit"));
    ASSERT_TRUE(editors->Save());
    EXPECT_FALSE(view->IsModifiedExternally());
    // The formatter writes as many bytes 0.3 s from the save, in the same second.
    timespec saved = ModificationTime(path);
    ASSERT_TRUE(qmtest::WriteFile(path, "SAVED"));
    saved.tv_nsec += saved.tv_nsec < 700000000 ? 300000000 : -300000000;
    SetModificationTime(path, saved);
    EXPECT_TRUE(view->IsModifiedExternally());
}

// A change of a file's mode, owner or links moves its change time alone:
// the text is the same, so neither the reload question nor the save asks
// about it. Other bytes of the same size under the old modification time
// move nothing more, and are still a change: the file's bytes tell the two
// apart.
TEST_F(UnsavedEdits, AChangeOfModeOrOwnerAloneIsNoChangeOfTheText)
{
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> change;
        bool asked;
    } cases[] = {
        {"chmod", [](const std::string& file) { ASSERT_EQ(0, chmod(file.c_str(), 0640)); }, false},
        {"chown", [](const std::string& file) { ASSERT_EQ(0, chown(file.c_str(), geteuid() == 0 ? 65534 : -1, -1)); },
         false},
        {"a second hard link", [](const std::string& file) { ASSERT_EQ(0, link(file.c_str(), (file + ".2").c_str())); },
         false},
        {"other bytes under the old time",
         [](const std::string& file) {
             const timespec old = ModificationTime(wxString(file));
             ASSERT_TRUE(qmtest::WriteFile(wxString(file), "two line"));
             SetModificationTime(wxString(file), old);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScintillaView* view = OpenFile(wxString::FromUTF8(c.name) + wxT(".txt"));
        const std::string file(path.fn_str());
        WaitForTheChangeTimeToMove(path);
        c.change(file);
        {
            ReloadQuestion question;
            ComeBackToFrame(frame);
            EXPECT_EQ(c.asked ? 1 : 0, question.shown);
        }
        if (c.asked)
            continue;
        EXPECT_FALSE(view->IsModifiedExternally());
        view->DocumentEnd();
        view->AddText(wxT(" edit"));
        qmtest::MessageBoxRecorder boxes;
        EXPECT_TRUE(editors->Save());
        EXPECT_TRUE(boxes.Boxes().empty()) << "the save asked about a change on disk";
    }
}

// A file too large to read on the UI thread is read beside it, and the
// return that found its change time moved asks about it as soon as its bytes
// are read: at that first return, as for a small file. A change of its mode
// alone is asked about at no return.
TEST_F(UnsavedEdits, ALargeFileIsAskedAboutAtTheFirstReturnOnceItsBytesAreRead)
{
    const std::string text(6 * 1024 * 1024, 'a');
    const struct
    {
        const char* name;
        std::function<void(const wxString&)> change;
        bool asked;
    } cases[] = {
        {"other bytes under the old time",
         [&text](const wxString& file) {
             const timespec old = ModificationTime(file);
             ASSERT_TRUE(qmtest::WriteFile(file, std::string(text.size(), 'b')));
             SetModificationTime(file, old);
         },
         true},
        {"chmod", [](const wxString& file) { ASSERT_EQ(0, chmod(file.fn_str(), 0640)); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScintillaView* view = OpenFile(wxString::FromUTF8(c.name) + wxT(".txt"), text);
        WaitForTheChangeTimeToMove(path);
        c.change(path);
        ReloadQuestion question;
        ComeBackToFrame(frame);
        if (c.asked)
        {
            ASSERT_TRUE(qmtest::PumpUntil([&] { return question.shown > 0; })) << "not asked at the first return";
            EXPECT_EQ(std::vector<wxString>{wxFileName(path).GetFullName()}, question.lines);
            EXPECT_EQ(std::string(text.size(), 'b'), std::string(view->GetText().utf8_str())) << "reloaded";
        }
        else
        {
            ASSERT_TRUE(qmtest::PumpUntil([&] { return !editors->ChangesBeingRead(); }));
            qmtest::PumpPending();
            EXPECT_FALSE(view->IsModifiedExternally());
        }
        EXPECT_FALSE(editors->ChangesBeingRead());
        EXPECT_EQ(c.asked ? 1 : 0, question.shown) << "asked once";
    }
}

TEST_F(UnsavedEdits, AFileWithUnsavedEditsIsReloadedOnlyWhenTheUserChecksIt)
{
    const wxString edited = MakeFile(wxT("edited.txt"), "on disk");
    const wxString clean = MakeFile(wxT("clean.txt"), "on disk");
    ASSERT_TRUE(editors->Open(edited));
    CScintillaView* view = editors->GetCurrentScintillaView();
    view->DocumentEnd();
    view->AddText(wxT(" and my edit"));
    ASSERT_TRUE(editors->Open(clean));
    auto textOf = [this](const wxString& file) {
        return editors->GetScintillaView(editors->GetIndexByFilePath(file))->GetText();
    };
    {
        ReloadQuestion question;
        WriteAsAnotherProgram(edited, "changed outside");
        WriteAsAnotherProgram(clean, "changed outside");
        ComeBackToFrame(frame);
        ASSERT_EQ(1, question.shown);
        EXPECT_EQ((std::vector<wxString>{wxT("edited.txt (has unsaved changes)"), wxT("clean.txt")}),
                  question.lines);
        EXPECT_EQ((std::vector<bool>{false, true}), question.checked) << "OK alone keeps the edits";
    }
    EXPECT_EQ(wxT("on disk and my edit"), textOf(edited));
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ(wxT("changed outside"), textOf(clean));
    EXPECT_FALSE(view->IsModifiedExternally()) << "the version left unchecked is not offered again";

    {
        ReloadQuestion question({0});
        WriteAsAnotherProgram(edited, "changed again");
        ComeBackToFrame(frame);
        ASSERT_EQ(1, question.shown) << "a later version is";
    }
    EXPECT_EQ(wxT("changed again"), view->GetText()) << "the user checked it";
    EXPECT_FALSE(view->GetModify());
    ASSERT_TRUE(view->CanUndo()) << "the reload is an edit like any other";
    view->Undo();
    EXPECT_EQ(wxT("on disk and my edit"), view->GetText());
    EXPECT_TRUE(view->GetModify());
}

TEST_F(UnsavedEdits, EveryCloseQuestionHasATitleAndKeepsTheTextByDefault)
{
    Lua("fixture.query = {'error', true}");
    CScintillaView* named = OpenFile(wxT("named.txt"));
    named->DocumentEnd();
    named->AddText(wxT(" edit"));
    editors->New();
    CScintillaView* unnamed = editors->GetCurrentScintillaView();
    unnamed->AddText(wxT("text in no file"));
    // Each tab is asked on its own: the first refusal ends closing them all.
    const auto closeEach = [this, named, unnamed] {
        wxFlatNotebook* book = frame->GetNotebook();
        for (CScintillaView* view : {unnamed, named})
        {
            book->SetSelection(static_cast<size_t>(book->GetPageIndex(view)));
            editors->Close();
        }
    };
    {
        qmtest::MessageBoxRecorder boxes(wxCANCEL);
        closeEach();
        ASSERT_EQ(2u, boxes.Boxes().size());
        for (const auto& box : boxes.Boxes())
        {
            SCOPED_TRACE(box.text.ToStdString());
            EXPECT_EQ(wxT("Unsaved Changes"), box.caption);
            EXPECT_TRUE(box.style & wxYES_NO);
            if (box.text.Contains(wxT("New document")))
            {
                EXPECT_TRUE(box.style & wxNO_DEFAULT) << "No keeps the text";
            }
            else
            {
                EXPECT_TRUE(box.text.Contains(path));
                EXPECT_TRUE((box.style & wxCANCEL) && (box.style & wxCANCEL_DEFAULT)) << "Cancel keeps the tab";
            }
        }
    }
    EXPECT_EQ(2, editors->GetEditorCount());

    EnterAnswersBoxes enter;
    closeEach();
    EXPECT_NE(std::string::npos, enter.Log().find("Unsaved Changes\t")) << enter.Log();
    EXPECT_EQ(2, editors->GetEditorCount()) << "Enter closed nothing";
    EXPECT_EQ(wxT("text in no file"), unnamed->GetText());
    EXPECT_EQ(wxT("one line edit"), named->GetText());
    EXPECT_EQ("one line", qmtest::ReadFile(path));
    unnamed->SetSavePoint();
    named->SetSavePoint();
}

// A name that is not UTF-8 reads in the close's question as on its tab, each
// stray byte as its Latin-1 character, not as boxes.
TEST_F(UnsavedEdits, TheCloseQuestionNamesAFileAsItsTabDoes)
{
    Lua("fixture.query = {'error', true}");
    wxMBConvUTF8 keepingBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    struct KeepingBytes
    {
        explicit KeepingBytes(wxMBConv* conv) : old(wxConvFileName) { wxConvFileName = conv; }
        ~KeepingBytes() { wxConvFileName = old; }
        wxMBConv* old;
    } const names(&keepingBytes);
    const std::string bytes = CLuaText::PathToLua(qmtest::MakeTempDir()) + "/r\xE9sum\xE9.txt";
    {
        std::ofstream out(bytes, std::ios::binary);
        out << "one line";
    }
    ASSERT_TRUE(editors->Open(CLuaText::PathToWx(bytes)));
    CScintillaView* view = editors->GetCurrentScintillaView();
    view->DocumentEnd();
    view->AddText(wxT(" edit"));
    {
        qmtest::MessageBoxRecorder boxes(wxCANCEL);
        editors->Close();
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("r\u00E9sum\u00E9.txt has unsaved changes")))
            << boxes.Boxes()[0].text.ToStdString(wxConvUTF8);
    }
    view->SetSavePoint();
}

TEST_F(UnsavedEdits, SaveAsWithoutAPathLeavesTheDocumentUnnamed)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    const wxString tab = view->GetTabText();
    view->AddText(wxT("kept"));
    const size_t recent = editors->GetFileHistory().GetCount();
    TakeLog();
    Lua("local editors = Quillmere.GetMainFrame():GetEditorManager()\n"
        "fixture.saved_as = {editors:SaveAs(nil), editors:SaveAs(''), editors:SaveAs('  ')}");
    Lua("for i = 1, 3 do assert(fixture.saved_as[i] == false, 'call ' .. i .. ' answered true') end");
    EXPECT_EQ(wxString(), view->GetFileFullPath());
    EXPECT_EQ(tab + wxT("*"), view->GetTabText());
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ(recent, editors->GetFileHistory().GetCount());
    EXPECT_EQ(std::string::npos, TakeLog().find("save")) << "no plugin was asked to save";
    view->SetSavePoint();
}
