#pragma once

#include <functional>
#include <wx/dialog.h>

class CEditorManager;
class CFoldingConfig;
class CGeneralConfig;
class CKeyboardShortcutConfig;
class CMarginCaretConfig;
class CSymbolParserConfig;
class CSyntaxHighlightConfig;
class wxButton;
class wxListbook;
class wxBookCtrlEvent;
class wxStaticLine;
class wxStaticText;

// The modal settings dialog: six pages in a list book with large images
// (dimmed but for the selected page) under a coloured header naming the
// page. A page is initialised on its first visit, the first one at once.
// Apply (and OK) has every initialised page store its settings (margins and
// caret before folding), saves the settings store even when nothing changed
// and has the plugins set every open editor up again, so the settings show.
// Cancel, Escape (wherever the focus is) and the close box store nothing and
// undo nothing that Apply stored.
//
// A page that fails while loading or storing is named in one message box
// and stays as it was (a page that failed to load is tried again on its
// next visit); Apply still stores the other pages, saves and re-runs the
// set-up. A save that fails is told in a box with its reason, once for each
// change (CConfigManager::SaveTellingTheUserOnce). Pages are known by their
// classes: they share a protocol (see CGeneralConfig), not a base.
class CConfigDialog : public wxDialog
{
public:
    // The editors' views take the stored settings again after Apply and OK.
    CConfigDialog(wxWindow* parent, CEditorManager* editors, int id, const wxString& title, const wxPoint& pos,
                  const wxSize& size, long style = wxDEFAULT_DIALOG_STYLE);
    ~CConfigDialog() override;

    void OnListbookPageChanged(wxBookCtrlEvent& event);
    void UpdateImageList();
    void OnApply(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    static constexpr int kPageCount = 6;

private:
    void LoadImages();
    void FitPages();
    void InitializePage(int index);
    // Runs one step of a page; an error is shown naming the page. False on
    // an error.
    bool Guarded(const wxWindow* page, const std::function<void()>& step);
    void ApplyAll();

    CEditorManager* m_editors;
    CGeneralConfig* m_pGeneral = nullptr;
    CFoldingConfig* m_pFolding = nullptr;
    CMarginCaretConfig* m_pMarginCaret = nullptr;
    CSyntaxHighlightConfig* m_pSyntaxHighlight = nullptr;
    CSymbolParserConfig* m_pSymbolParser = nullptr;
    CKeyboardShortcutConfig* m_pKeyboardShortcut = nullptr;
    wxStaticText* m_pHeader = nullptr;
    wxListbook* m_pListbook = nullptr;
    wxStaticLine* m_pLine = nullptr;
    wxButton* m_pOK = nullptr;
    wxButton* m_pCancel = nullptr;
    wxButton* m_pApply = nullptr;
};
