// The reference for the start-up benchmark: the least program that shows a
// frame with one editing control, built with the same toolkit and control.
//
// Usage: bench_bare_frame [file [lex]]
// With a file, the control is filled with it (1 MiB chunks, room for edits)
// and given the C lexer before the frame shows, and the title names the file
// as the program's does once it shows one; with "lex" the whole text is then
// lexed at once with no notifications, the floor of styling in the
// background.
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "common/LargeFile.h"
#include "editor/wxScintilla.h"

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        // The size the program's frame comes up with when no window manager
        // maximises it, so both map a window of one size.
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Bare editing frame"), wxDefaultPosition, wxSize(1000, 700));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* control = new wxScintilla(frame);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        if (argc > 1)
            Fill(*frame, *control, argv[1]);
        frame->Show();
        if (argc > 2 && argv[2] == wxT("lex"))
            CallAfter([control] {
                // The lexing alone: no notification of its style and fold changes.
                control->SetModEventMask(0);
                control->Colourise(0, -1);
            });
        return true;
    }

private:
    static void Fill(wxFrame& frame, wxScintilla& control, const wxString& path)
    {
        const std::string name(path.fn_str());
        const wxULongLong size = wxFileName::GetSize(path);
        bench::FillBare(control, name, static_cast<long>(size.GetValue() / 8));
        control.SetLexer(wxSTC_LEX_CPP);
        control.SetKeyWords(0, wxT("int return if else while for struct"));
        control.SetProperty(wxT("fold"), wxT("1"));
        control.SetProperty(wxT("fold.comment"), wxT("1"));
        frame.SetTitle(wxT("[ ") + wxFileName(path).GetFullName() + wxT(" ] - Bare editing frame"));
    }
};

wxIMPLEMENT_APP(BareApp);
