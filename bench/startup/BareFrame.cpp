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
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Bare editing frame"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxScintilla(frame), 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
