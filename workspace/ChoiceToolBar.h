#pragma once

#include <vector>
#include <wx/toolbar.h>

// The small toolbar above a Workspace view ("Symbol View Toolbar"), flat,
// without divider, on the button face colour, whose first tools are one
// choice that behaves as a radio group: the first choice starts on; a click
// on a choice turns it on and the others off and sends its command; a click
// on the choice that is on changes nothing and sends nothing;
// ToggleTool(choice, true) moves the choice and sends nothing.
//
// The choices are check tools kept in step here rather than the toolkit's
// radio tools: under GTK every radio tool carries a hidden radio indicator
// whose picture is an SVG, and measuring the toolbar would load the SVG
// renderer (over 6 MiB resident) for a picture that is never shown.
class CChoiceToolBar : public wxToolBar
{
public:
    explicit CChoiceToolBar(wxWindow* parent);

    // The same bitmap stands for the normal and the disabled tool.
    void AddChoice(int id, const wxString& label, const wxBitmap& bitmap, const wxString& shortHelp,
                   const wxString& longHelp);
    // Colours, realises and sizes the toolbar once its tools are added.
    void Finish();

    // Turning a choice off is refused: one of them is always on.
    void ToggleTool(int id, bool toggle) override;

protected:
    bool OnLeftClick(int id, bool toggleDown) override;

private:
    bool IsChoice(int id) const;
    void TurnOn(int id);

    std::vector<int> m_choices;
};
