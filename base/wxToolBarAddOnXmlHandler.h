// Kept for future use; nothing in the program uses it yet.
#pragma once

#include <wx/xrc/xmlres.h>

class wxToolBar;

// Builds free-standing toolbars from XML resources: an object of class
// "wxToolBarAddOn" becomes a toolbar holding its "tool", "separator" and
// control children. Unlike the toolkit's own toolbar handler it never makes
// the toolbar its frame's toolbar, so a window may hold several of them.
class wxToolBarAddOnXmlHandler : public wxXmlResourceHandler
{
public:
    wxToolBarAddOnXmlHandler();

    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxObject* CreateToolBar();
    wxObject* AddTool();
    wxObject* AddSeparator();

    // The resource bitmap, centred on a canvas of the given size when its own
    // size differs; the margin is transparent.
    wxBitmap GetCenteredBitmap(const wxString& param, const wxArtClient& client, const wxSize& size);

    bool m_isInside = false;
    wxToolBar* m_toolbar = nullptr;
};
