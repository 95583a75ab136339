/*
 * Carries plugin calls to the program's translation catalogs, dialogs and message boxes. Message
 * text arrives narrow, is widened through CLuaText before it is shown, and only a translation
 * travels back narrow. Boxes and dialogs take as parent whatever GetMainFrameWindow gives at the
 * moment of the call, and each call returns only once the user has closed the window.
 */
#include "scripting/ModuleServices.h"

#include <wx/frame.h>
#include <wx/intl.h>

#include "base/IMainFrame.h"
#include "scripting/CoreBindings.h"
#include "base/MessageBox.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"
#include "settings/ConfigDialog.h"
#include "workspace/SymbolInfoDlg.h"

std::string GetTranslation(const std::string& text)
{
    return CLuaText::ToLua(wxGetTranslation(CLuaText::ToWx(text.c_str())));
}

void ShowConfigDialog()
{
    // The dialog lives on the stack, so it must stay modal: it is destroyed as soon as ShowModal
    // returns.
    CConfigDialog dialog(GetMainFrameWindow(), qmscript::FrameEditors(), wxID_ANY, _("Configuration"), wxDefaultPosition, wxSize(799, 629));
    dialog.ShowModal();
}

void ShowSymbolInfoDialog(const std::string& detail, const std::string& file, int line)
{
    // A script may ask while the splash shows: there is no frame to jump in yet.
    wxFrame* frame = GetMainFrameWindow();
    if (!frame)
    {
        Platform::DebugOutput("Quillmere: the symbol information dialog needs the main frame; not shown");
        return;
    }
    CSymbolInfoDlg dialog(frame, qmscript::FrameEditors(), detail, file, line, wxID_ANY, _("Symbol Info"), wxDefaultPosition,
                          wxSize(599, 369));
    dialog.ShowModal();
}

// A plugin's box names files by their bytes: they read as the tabs do.
void ShowErrorMessage(const std::string& text)
{
    CMessageBox::Show(CLuaText::ForMessage(CLuaText::ToWx(text.c_str())), wxT("Message"), wxOK | wxICON_ERROR | wxCENTRE,
                      GetMainFrameWindow());
}

bool AskToProceed(const std::string& text, const std::string& proceed)
{
    // Only the OK label is replaced, not its result code: pressing `proceed` still gives wxOK, and
    // every other outcome compares as false.
    CMessageBox::Labels labels;
    labels.ok = CLuaText::ToWx(proceed.c_str());
    return CMessageBox::Show(CLuaText::ForMessage(CLuaText::ToWx(text.c_str())), wxT("Message"),
                             wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING | wxCENTRE, GetMainFrameWindow(),
                             labels) == wxOK;
}
