/*
 * Answers the reload dialog for tests and makes the file changes that lead to it. ReloadQuestion
 * notes what the dialog lists and then confirms it, while StrayReloadQuestions cancels one that no
 * question answers. The other functions imitate switching back to the frame and writes from
 * outside, with control over the file times.
 */
#include "ReloadQuestion.h"

#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <wx/checklst.h>
#include <wx/event.h>

#include "editor/ReloadConfirmDlg.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace edittest
{
int ReloadQuestion::s_alive = 0;

ReloadQuestion::ReloadQuestion(std::vector<unsigned> check) : m_check(std::move(check))
{
    ++s_alive;
    Register();
}

ReloadQuestion::~ReloadQuestion()
{
    Unregister();
    --s_alive;
}

int StrayReloadQuestions::Enter(wxDialog* dialog)
{
    // Any result but wxID_NONE keeps the dialog from showing and becomes what ShowModal returns.
    return dynamic_cast<CReloadConfirmDlg*>(dialog) && !ReloadQuestion::Answered() ? wxID_CANCEL : wxID_NONE;
}

int ReloadQuestion::Enter(wxDialog* dialog)
{
    auto* reload = dynamic_cast<CReloadConfirmDlg*>(dialog);
    if (!reload)
        return wxID_NONE;
    ++shown;
    wxCheckListBox* list = reload->GetCheckList();
    // Rows are appended, so a second dialog's follow those of the first.
    for (unsigned line = 0; line < list->GetCount(); ++line)
    {
        lines.push_back(list->GetString(line));
        checked.push_back(list->IsChecked(line));
    }
    // Enter runs before the dialog's modal loop, so the click is queued for that loop to deliver.
    // This object must still exist then.
    reload->CallAfter([this, reload] {
        for (unsigned line : m_check)
            reload->GetCheckList()->Check(line, true);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(reload);
        reload->ProcessWindowEvent(click);
    });
    return wxID_NONE;
}

void ActivateFrame(CMainFrm* frame, bool active)
{
    wxActivateEvent event(wxEVT_ACTIVATE, active, frame->GetId());
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

void ComeBackToFrame(CMainFrm* frame)
{
    // Deactivated first, so the frame sees a full leave and return.
    ActivateFrame(frame, false);
    ActivateFrame(frame, true);
}

void WriteAsAnotherProgram(const wxString& path, const std::string& text)
{
    const std::string name(path.fn_str());
    struct stat before;
    ASSERT_EQ(0, stat(name.c_str(), &before)) << name;
    ASSERT_TRUE(qmtest::WriteFile(path, text));
    // The access time is left alone and the modification time set to the old one plus a second:
    // 100.5 becomes 101.5, however soon the write follows.
    struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(0, utimensat(AT_FDCWD, name.c_str(), times, 0)) << name;
}

void WaitForTheChangeTimeToMove(const wxString& path)
{
    struct stat info = {};
    ASSERT_EQ(0, stat(std::string(path.fn_str()).c_str(), &info)) << path;
    // Linux stamps files from this coarse clock, so once it is past the change time, the next
    // write gets a later one.
    const auto passed = [&info] {
        timespec now = {};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > info.st_ctim.tv_sec ||
               (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec);
    };
    ASSERT_TRUE(qmtest::PumpUntil(passed));
}

void RewriteUnderTheOldTime(const wxString& path, const std::string& text)
{
    WaitForTheChangeTimeToMove(path);
    const std::string name(path.fn_str());
    struct stat before;
    ASSERT_EQ(0, stat(name.c_str(), &before)) << name;
    // With size and modification time both kept, just the change time, which utimensat cannot set
    // back, tells the files apart.
    ASSERT_EQ(static_cast<off_t>(text.size()), before.st_size) << "the same size";
    ASSERT_TRUE(qmtest::WriteFile(path, text));
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, name.c_str(), times, 0)) << name;
}
}
