/*
 * Builds the six settings pages inside a list book and passes the user's actions on to them. Page
 * indexes tie everything together: the image names, the tab order and the cases of InitializePage
 * must agree. Selecting a page updates the header and images and then loads the page if it is not
 * loaded yet. Apply and OK go through ApplyAll, which lets the loaded pages write to the settings
 * store, saves it and then refreshes the editors. Page code runs through Guarded, so an exception
 * ends in a message box instead of leaving an event handler.
 */
#include "settings/ConfigDialog.h"

#include <algorithm>
#include <exception>
#include <vector>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "editor/EditorManager.h"
#include "settings/FoldingConfig.h"
#include "settings/GeneralConfig.h"
#include "settings/KeyboardShortcutConfig.h"
#include "settings/MarginCaretConfig.h"
#include "settings/SymbolParserConfig.h"
#include "settings/SyntaxHighlightConfig.h"
#include "base/ConfigManager.h"
#include "base/DialogEscape.h"
#include "base/AppPaths.h"
#include "base/MessageBox.h"
#include "base/RapidXMLWrapper.h"

namespace
{
const int kImageSize = 80;
// Entry i is the picture of page i, so this order must follow the pages array in the constructor.
const wxChar* const kImageNames[CConfigDialog::kPageCount] = {wxT("general"),          wxT("folding"),
                                                               wxT("margin"),           wxT("syntax-highlight"),
                                                               wxT("symbolparser"),     wxT("kb-shortcut")};

// A missing or unreadable image leaves an empty slot, so the indexes hold.
wxBitmap PageImage(const wxString& path)
{
    if (wxFileName::FileExists(path))
    {
        // Silences the toolkit's own log messages about a damaged file until the end of this
        // block.
        wxLogNull quiet;
        const wxImage image(path, wxBITMAP_TYPE_PNG);
        if (image.IsOk() && image.GetWidth() == kImageSize && image.GetHeight() == kImageSize)
            return wxBitmap(image);
    }
    // SetAlpha without data adds an alpha channel; filling it with zeros makes the whole picture
    // transparent, at the size the image list expects.
    wxImage empty(kImageSize, kImageSize);
    empty.SetAlpha();
    std::fill_n(empty.GetAlpha(), kImageSize * kImageSize, 0);
    return wxBitmap(empty);
}

// Call this only inside a catch handler: the bare throw raises the current exception again to sort
// it by type, and without one the program would terminate.
wxString ErrorText()
{
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        return RapidXMLWrapper::widen(error.what());
    }
    catch (...)
    {
        return _("unknown error");
    }
}
}

CConfigDialog::CConfigDialog(wxWindow* parent, CEditorManager* editors, int id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog")), m_editors(editors)
{
#ifdef __WXGTK__
    // Under a window manager the toolkit holds the first show back until it
    // learns the decoration size and then keeps the outer size, taking the
    // decorations from the room fitted to the pages. Shown at once, the
    // dialog keeps its inner size and the decorations go around it.
    m_deferShow = false;
#endif
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    m_pHeader = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxT("staticText"));
    m_pHeader->Wrap(-1);
    m_pHeader->SetFont(wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString));
    m_pHeader->SetForegroundColour(wxColour(255, 255, 255));
    m_pHeader->SetBackgroundColour(wxColour(0, 64, 128));
    // The toolkit measures a label in the theme's font until it is on the
    // screen: sized by its own font, the header takes the same room before
    // and after, so the pages fitted below it are not squeezed when it shows.
    m_pHeader->SetMinSize(wxSize(-1, std::max(m_pHeader->GetBestSize().y, m_pHeader->GetCharHeight())));
    sizer->Add(m_pHeader, 0, wxEXPAND);

    m_pListbook = new wxListbook(this, wxID_ANY);
    m_pListbook->SetMinSize(wxSize(400, 400));
    LoadImages();

    m_pGeneral = new CGeneralConfig(m_pListbook, _("General Settings"));
    m_pFolding = new CFoldingConfig(m_pListbook, _("Folding"));
    m_pMarginCaret = new CMarginCaretConfig(m_pListbook, _("Margins and Caret"));
    m_pSyntaxHighlight = new CSyntaxHighlightConfig(m_pListbook, m_editors, _("Syntax Highlight"));
    m_pSymbolParser = new CSymbolParserConfig(m_pListbook, _("Symbol Parser"));
    m_pKeyboardShortcut = new CKeyboardShortcutConfig(m_pListbook, _("Keyboard Shortcut"));
    const wxWindow* pages[kPageCount] = {m_pGeneral,       m_pFolding,      m_pMarginCaret,
                                         m_pSyntaxHighlight, m_pSymbolParser, m_pKeyboardShortcut};
    // A page's window name is its caption. It serves as the tab label here, as the header text
    // through GetPageText, and as the page's name in Guarded's message.
    for (int i = 0; i < kPageCount; ++i)
        m_pListbook->AddPage(const_cast<wxWindow*>(pages[i]), pages[i]->GetName(), i == 0);
    sizer->Add(m_pListbook, 1, wxALL | wxEXPAND, 5);
    // Connected after the pages are in, so selecting page 0 while adding does not call the
    // handler. The header, the images and the first page are therefore set up by hand below.
    m_pListbook->Connect(wxEVT_LISTBOOK_PAGE_CHANGED, wxBookCtrlEventHandler(CConfigDialog::OnListbookPageChanged),
                         nullptr, this);

    m_pHeader->SetLabel(m_pListbook->GetPageText(0));
    UpdateImageList();
    InitializePage(0);

    m_pLine = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                               wxT("staticLine"));
    sizer->Add(m_pLine, 0, wxALL | wxEXPAND, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The three buttons have no standard ids, so wxDialog's built-in handling of wxID_OK and
    // wxID_CANCEL does not apply to them; the handlers connected below do the work.
    m_pOK = new wxButton(this, wxID_ANY, _("&OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         wxT("button"));
    m_pCancel = new wxButton(this, wxID_ANY, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxT("button"));
    m_pApply = new wxButton(this, wxID_ANY, _("&Apply"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxT("button"));
    for (wxButton* button : {m_pOK, m_pCancel, m_pApply})
        buttons->Add(button, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);

    // The layout must come first, because FitPages measures the room page 0 was really given.
    Layout();
    FitPages();
    m_pListbook->GetListView()->EnsureVisible(0);

    m_pOK->Connect(wxEVT_BUTTON, wxCommandEventHandler(CConfigDialog::OnOK), nullptr, this);
    m_pCancel->Connect(wxEVT_BUTTON, wxCommandEventHandler(CConfigDialog::OnCancel), nullptr, this);
    m_pApply->Connect(wxEVT_BUTTON, wxCommandEventHandler(CConfigDialog::OnApply), nullptr, this);
    CDialogEscape::BackOutOf(*this);
    // Controls know their final sizes only once they are on the screen (a
    // dialog destroyed before then takes its pending call with it).
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Skip lets other handlers see the event too. The fitting is queued so that it runs after
        // the show has been handled.
        event.Skip();
        if (event.IsShown())
            CallAfter(&CConfigDialog::FitPages);
    });
}

CConfigDialog::~CConfigDialog() = default;

// Controls can take more room than the dialog was given (the toolkit's spin
// controls and sliders are tall): the dialog then grows, within the screen,
// rather than cutting the pages off.
void CConfigDialog::FitPages()
{
    // The size of page 0 stands for the room that all the pages share.
    const wxSize area = m_pListbook->GetPage(0)->GetSize();
    wxSize missing(0, 0);
    // Collects the largest shortfall in each direction over all pages. With an area of 400x400,
    // pages wanting 450x380 and 390x430 give (50, -20) and (-10, 30), so missing becomes (50, 30).
    for (size_t i = 0; i < m_pListbook->GetPageCount(); ++i)
        missing.IncTo(m_pListbook->GetPage(i)->GetBestSize() - area);
    if (missing.x <= 0 && missing.y <= 0)
        return;
    const wxSize given = GetSize();
    wxSize wanted = given + missing;
    // The parent's screen is preferred, as the dialog may not be on one yet; if no display is
    // found, display 0 is used.
    const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    wanted.DecTo(wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().GetSize());
    // This must follow the cut to the screen: a dialog that was already larger than the screen
    // keeps its size instead of shrinking.
    wanted.IncTo(given);
    SetSize(wanted);
    Layout();
}

// The pictures are decoded once per run: bitmaps share their data, and the
// dialog is opened again and again.
void CConfigDialog::LoadImages()
{
    static std::vector<wxBitmap> s_bitmaps;
    if (s_bitmaps.empty())
    {
        // The lit pictures come first and the dimmed ones after them, so page i has its lit
        // picture at i and its dimmed one at i + kPageCount. UpdateImageList relies on this.
        const wxString folder = GetExeDirectory() + wxT("/rc/image/config/");
        for (const wxChar* suffix : {wxT(".png"), wxT("-off.png")})
            for (const wxChar* name : kImageNames)
                s_bitmaps.push_back(PageImage(folder + name + suffix));
    }
    // A new list is needed for each dialog, because AssignImageList makes the list book its owner
    // and the list is deleted with it.
    auto* images = new wxImageList(kImageSize, kImageSize, true, 2 * kPageCount);
    for (const wxBitmap& bitmap : s_bitmaps)
        images->Add(bitmap);
    m_pListbook->AssignImageList(images);
}

void CConfigDialog::UpdateImageList()
{
    const int count = static_cast<int>(m_pListbook->GetPageCount());
    // Dims every page and then lights the selected one: with page 2 of 6 selected the images are
    // 6, 7, 2, 9, 10, 11. The offset is the page count, so it fits the image list only while the
    // book holds kPageCount pages.
    for (int i = 0; i < count; ++i)
        m_pListbook->SetPageImage(i, i + count);
    const int selected = m_pListbook->GetSelection();
    if (selected != wxNOT_FOUND)
        m_pListbook->SetPageImage(selected, selected);
}

void CConfigDialog::OnListbookPageChanged(wxBookCtrlEvent& /*event*/)
{
    const int selected = m_pListbook->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    m_pHeader->SetLabel(m_pListbook->GetPageText(selected));
    UpdateImageList();
    InitializePage(selected);
}

void CConfigDialog::InitializePage(int index)
{
    // The lambda is generic because the pages have no common base with Initialize. It does not set
    // the flag itself; that is left to the page, which can do so once its loading has succeeded.
    auto initialize = [this](auto* page) {
        if (!page->m_bInitialized)
            Guarded(page, [page] { page->Initialize(); });
    };
    switch (index)
    {
    case 0: initialize(m_pGeneral); break;
    case 1: initialize(m_pFolding); break;
    case 2: initialize(m_pMarginCaret); break;
    case 3: initialize(m_pSyntaxHighlight); break;
    case 4: initialize(m_pSymbolParser); break;
    case 5: initialize(m_pKeyboardShortcut); break;
    default: break;
    }
}

bool CConfigDialog::Guarded(const wxWindow* page, const std::function<void()>& step)
{
    try
    {
        step();
        return true;
    }
    catch (...)
    {
        // Fetched while the exception is still being handled, as ErrorText needs it.
        const wxString text = ErrorText();
        CMessageBox::Show(wxString::Format(_("The page \"%s\" failed:\n%s"), page->GetName(), text), wxT("Message"),
                          wxOK | wxCENTRE | wxICON_ERROR, this);
        return false;
    }
}

void CConfigDialog::ApplyAll()
{
    // Pages that were not loaded are skipped: their controls still hold the values they were built
    // with, and storing those would overwrite the user's settings.
    auto apply = [this](auto* page) {
        if (page->m_bInitialized)
            Guarded(page, [page] { page->OnApply(); });
    };
    apply(m_pGeneral);
    apply(m_pMarginCaret);
    apply(m_pFolding);
    apply(m_pSyntaxHighlight);
    apply(m_pSymbolParser);
    apply(m_pKeyboardShortcut);

    // Saving comes after all pages have written to the store. Without an editor manager the
    // settings are still saved, and just the refresh is left out.
    CConfigManager::QueryInstance()->SaveTellingTheUserOnce(this);
    if (m_editors)
        m_editors->ApplyStyles();
}

void CConfigDialog::OnApply(wxCommandEvent& /*event*/)
{
    ApplyAll();
}

void CConfigDialog::OnOK(wxCommandEvent& /*event*/)
{
    ApplyAll();
    // Closes the dialog even when a page or the save failed; EndModal requires that it was opened
    // with ShowModal.
    EndModal(wxID_OK);
}

void CConfigDialog::OnCancel(wxCommandEvent& /*event*/)
{
    EndModal(wxID_CANCEL);
}
