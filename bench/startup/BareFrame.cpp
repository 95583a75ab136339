// The reference for the start-up benchmark: the least program that shows a
// frame with one editing control, built with the same toolkit and control.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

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
        sizer->Add(new wxScintilla(frame), 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
