#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "base/MessageBox.h"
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
