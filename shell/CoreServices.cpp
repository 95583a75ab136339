/*
 * Gives plugins plain functions with narrow strings in place of wx types: texts are converted on
 * the way in and out, and each dialog lives on the stack, so the call returns once the user has
 * closed it.
 */
#include "shell/CoreServices.h"

#include <wx/intl.h>

#include "settings/ConfigDialog.h"
#include "shell/MainFrm.h"
#include "workspace/SymbolInfoDlg.h"

std::string GetTranslation(const std::string& text)
{
    const wxString translated = wxGetTranslation(wxString(text.c_str(), wxConvLocal));
    return std::string(translated.mb_str(wxConvLibc));
}

void ShowConfigDialog()
{
    CConfigDialog dialog(GetMainFrame(), wxID_ANY, _("Configuration"), wxDefaultPosition, wxSize(799, 629));
    dialog.ShowModal();
}

void ShowSymbolInfoDialog(const std::string& first, const std::string& second, int third)
{
    CSymbolInfoDlg dialog(GetMainFrame(), first, second, third, wxID_ANY, _("Symbol Info"), wxDefaultPosition,
                          wxSize(599, 369));
    dialog.ShowModal();
}
