#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "base/MessageBox.h"
#include "platform/OpenDialogs.h"
#include "support/TestSupport.h"

TEST(MessageBoxSeam, RecorderAnswersAndRecordsBoxes)
{
    qmtest::MessageBoxRecorder boxes(wxNO);
    EXPECT_EQ(CMessageBox::Show(wxT("Really?"), wxT("Message"), wxYES_NO), wxNO);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, wxT("Really?"));
    EXPECT_EQ(boxes.Boxes()[0].caption, wxT("Message"));
}

TEST(MessageBoxSeam, PumpUntilSeesPostedWork)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("probe"));
    frame->Show();
    bool called = false;
    frame->CallAfter([&called] { called = true; });
    EXPECT_TRUE(qmtest::PumpUntil([&] { return called; }));
    frame->Destroy();
    qmtest::PumpPending();
}

namespace
{
// Notes the dialog the toolkit is about to run modally.
class DialogSpy : public wxModalDialogHook
{
public:
    DialogSpy() { Register(); }
    ~DialogSpy() override { Unregister(); }
    wxDialog* dialog = nullptr;

protected:
    int Enter(wxDialog* shown) override
    {
        dialog = shown;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// The toolkit's native box runs its own loop: its title is read from the
// native window and it is answered there, through the toolkit's library
// already in the process.
template <typename Function>
Function Native(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}
}

// What the user sees in the box's title bar: the caption given, or the
// program's name where the caption is the toolkit's default or empty.
TEST(MessageBoxSeam, ARealBoxIsTitledWithItsCaptionOrTheProgramsName)
{
    using GetTitle = const char* (*)(void*);
    using Respond = void (*)(void*, int);
    const auto getTitle = Native<GetTitle>("gtk_window_get_title");
    const auto respond = Native<Respond>("gtk_dialog_response");
    ASSERT_TRUE(getTitle && respond);
    const std::pair<const wxChar*, const char*> cases[] = {
        {wxT("Message"), "Vantrel Quillmere"},
        {wxT(""), "Vantrel Quillmere"},
        {wxT("Unsaved Changes"), "Unsaved Changes"},
    };
    for (const auto& [caption, shown] : cases)
    {
        SCOPED_TRACE(std::string(wxString(caption).utf8_str()));
        DialogSpy spy;
        std::string title = "(never shown)";
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            void* widget = spy.dialog ? spy.dialog->m_widget : nullptr;
            if (!widget)
                return;
            const char* text = getTitle(widget);
            title = text ? text : "";
            timer.Stop();
            respond(widget, -5);  // GTK_RESPONSE_OK
        });
        timer.Start(20);
        EXPECT_EQ(wxOK, CMessageBox::Show(wxT("A box."), caption, wxOK));
        EXPECT_EQ(shown, title);
    }
}

// The box a start without a terminal shows says a failure: it carries the
// error icon, not the information one, and says it as OK alone.
TEST(MessageBoxSeam, ABoxShownForAWhileCarriesTheErrorIcon)
{
    qmtest::MessageBoxRecorder boxes;
    CMessageBox::ShowForAWhile(wxT("lost.txt names no file"), wxT("Vantrel Quillmere"), std::chrono::seconds(15));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(wxICON_ERROR, boxes.Boxes()[0].style & wxICON_MASK);
    EXPECT_EQ(wxOK, boxes.Boxes()[0].style & (wxOK | wxYES_NO | wxCANCEL));
}

namespace
{
// The toolkit's widgets of a shown box, walked through the toolkit's own
// calls: whether one of them is an image that shows a picture.
struct SGtk
{
    using Callback = void (*)(void* widget, void* data);
    void (*forall)(void*, Callback, void*) = Native<void (*)(void*, Callback, void*)>("gtk_container_forall");
    unsigned long (*containerType)() = Native<unsigned long (*)()>("gtk_container_get_type");
    unsigned long (*imageType)() = Native<unsigned long (*)()>("gtk_image_get_type");
    int (*isA)(void*, unsigned long) = Native<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    int (*visible)(void*) = Native<int (*)(void*)>("gtk_widget_get_visible");
    int (*storage)(void*) = Native<int (*)(void*)>("gtk_image_get_storage_type");

    bool IsOk() const { return forall && containerType && imageType && isA && visible && storage; }

    bool ShowsAPicture(void* widget) const
    {
        if (!visible(widget))
            return false;
        if (isA(widget, imageType()) && storage(widget) != 0)  // GTK_IMAGE_EMPTY
            return true;
        if (!isA(widget, containerType()))
            return false;
        struct SWalk
        {
            const SGtk* gtk;
            bool found;
        } walk{this, false};
        forall(
            widget,
            [](void* child, void* data) {
                auto* w = static_cast<SWalk*>(data);
                w->found = w->found || w->gtk->ShowsAPicture(child);
            },
            &walk);
        return walk.found;
    }
};
}

// A box that says a failure shows the error icon, as the user sees it: a
// save refused for want of permission is told like any other failure.
TEST(MessageBoxSeam, ARealFailureBoxShowsItsIcon)
{
    const SGtk gtk;
    ASSERT_TRUE(gtk.IsOk());
    using Respond = void (*)(void*, int);
    const auto respond = Native<Respond>("gtk_dialog_response");
    ASSERT_TRUE(respond);
    DialogSpy spy;
    bool pictured = false;
    bool seen = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        void* widget = spy.dialog ? spy.dialog->m_widget : nullptr;
        if (!widget || !gtk.visible(widget))
            return;
        seen = true;
        pictured = gtk.ShowsAPicture(widget);
        timer.Stop();
        if (wxIsKindOf(spy.dialog, wxMessageDialog))
            respond(widget, -5);  // GTK_RESPONSE_OK
        else
            spy.dialog->EndModal(wxID_OK);
    });
    timer.Start(20);
    EXPECT_EQ(wxOK, CMessageBox::Show(wxT("Cannot save /tmp/locked.c: Permission denied."), wxT("Message"),
                                      wxOK | wxICON_ERROR | wxCENTRE));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(pictured) << "the box shows no icon";
}

namespace
{
// The width of the toolkit's own box (a question) showing the text.
int QuestionBoxWidth(const wxString& text)
{
    using Width = int (*)(void*);
    using Mapped = int (*)(void*);
    using Respond = void (*)(void*, int);
    const auto width = Native<Width>("gtk_widget_get_allocated_width");
    const auto mapped = Native<Mapped>("gtk_widget_get_mapped");
    const auto respond = Native<Respond>("gtk_dialog_response");
    if (!width || !mapped || !respond)
        return 0;
    int shown = 0;
    DialogSpy spy;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        void* widget = spy.dialog ? spy.dialog->m_widget : nullptr;
        if (!widget || !mapped(widget))
            return;
        timer.Stop();
        shown = width(widget);
        respond(widget, -9);  // GTK_RESPONSE_NO
    });
    timer.Start(20);
    CMessageBox::Show(text, wxT("Message"), wxYES_NO);
    return shown;
}
}

// A failure box wraps its text as the toolkit's own box wraps a sentence:
// a sentence, and a long name without a space (a path, which the toolkit's
// box leaves on one line wider than the screen), read whole in a box no
// wider than the toolkit's box of the sentence.
TEST(MessageBoxSeam, AFailureBoxWrapsAsAQuestionBoxDoes)
{
    wxString sentence = wxT("The file could not be saved, ");
    for (int clause = 0; clause < 12; ++clause)
        sentence << wxT("and this sentence goes on, ");
    sentence << wxT("to its end.");
    const int wrapped = QuestionBoxWidth(sentence);
    ASSERT_GT(wrapped, 0);
    const wxString path = wxT("/home/user/") + wxString(wxT('d'), 300) + wxT("/refused.txt");
    for (const wxString& text : {sentence, path + wxT(" could not be opened: it holds NUL bytes.")})
    {
        SCOPED_TRACE(std::string(text.Left(40).utf8_str()));
        int width = 0;
        wxString shown;
        DialogSpy spy;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!spy.dialog || !spy.dialog->IsShownOnScreen())
                return;
            timer.Stop();
            width = spy.dialog->GetSize().x;
            for (wxStaticText* line : qmtest::Controls<wxStaticText>(spy.dialog))
                shown << line->GetLabel() << wxT(" ");
            spy.dialog->EndModal(wxID_OK);
        });
        timer.Start(20);
        EXPECT_EQ(wxOK, CMessageBox::Show(text, wxT("Message"), wxOK | wxICON_ERROR));
        EXPECT_GT(width, 0);
        EXPECT_LE(width, wrapped);
        // The lines shown, whitespace aside, are the text whole.
        wxString whole = text;
        for (wxString* words : {&shown, &whole})
        {
            words->Replace(wxT(" "), wxT(""));
            words->Replace(wxT("\n"), wxT(""));
        }
        EXPECT_EQ(whole, shown);
    }
}

namespace
{
// The box's running out, held back until a dialog is open inside it, then
// let through and noted as it is handled.
class BoxTimer : public wxEventFilter
{
public:
    BoxTimer() { wxEvtHandler::AddFilter(this); }
    ~BoxTimer() override { wxEvtHandler::RemoveFilter(this); }

    bool ranOut = false;

    void LetThrough()
    {
        m_innerOpen = true;
        if (m_held)
            m_timer->QueueEvent(m_held.release());
    }

protected:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_TIMER)
            return Event_Skip;
        if (!m_innerOpen)
        {
            m_timer = &static_cast<wxTimerEvent&>(event).GetTimer();
            m_held.reset(event.Clone());
            return Event_Processed;
        }
        ranOut = true;
        return Event_Skip;
    }

private:
    bool m_innerOpen = false;
    wxTimer* m_timer = nullptr;
    std::unique_ptr<wxEvent> m_held;
};

// Runs the given function inside the loop of the first dialog that opens.
class InsideFirstDialog : public wxModalDialogHook
{
public:
    explicit InsideFirstDialog(std::function<void(wxDialog&)> run) : m_run(std::move(run)) { Register(); }
    ~InsideFirstDialog() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!m_entered)
        {
            m_entered = true;
            dialog->CallAfter([this, dialog] { m_run(*dialog); });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog&)> m_run;
    bool m_entered = false;
};

// A box whose time is up while a dialog opened inside it waits for the user
// (a plugin's, say) stays until that dialog is answered, then goes: ending
// it earlier would end the inner dialog's loop in its place.
int CloseItselfAroundAnInnerDialog()
{
    // An outer loop left running would hold the test for good.
    std::thread([] {
        std::this_thread::sleep_for(qmtest::kHangBound);
        _exit(6);
    }).detach();
    COpenDialogs::Watch();
    BoxTimer timer;
    int innerAnswer = 0;
    bool boxUpWhenAnswered = false;
    InsideFirstDialog inside([&](wxDialog& box) {
        wxDialog inner(&box, wxID_ANY, wxT("Inner"));
        // The user answers once the box's time is up.
        inner.Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
            timer.LetThrough();
            if (!timer.ranOut || !inner.IsModal())
            {
                event.RequestMore();
                return;
            }
            boxUpWhenAnswered = box.IsShown() && box.IsModal();
            inner.EndModal(wxID_APPLY);
        });
        innerAnswer = inner.ShowModal();
    });
    CMessageBox::ShowForAWhile(wxT("Going soon."), wxT("Box"), std::chrono::milliseconds(1));
    if (innerAnswer != wxID_APPLY)
        return 2;
    if (!boxUpWhenAnswered)
        return 3;
    return COpenDialogs::Count() == 0 ? 0 : 4;
}
}

TEST(MessageBoxSeam, ABoxThatClosesItselfWaitsForTheDialogsInsideIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(CloseItselfAroundAnInnerDialog()), testing::ExitedWithCode(0), "");
}
