#include "app/AddNewItemDlg.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "platform/DeadlineWorker.h"
#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/LuaErrorLog.h"
#include "base/MessageBox.h"

namespace
{
const int kIconSize = 32;

void Tell(const wxString& text)
{
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE);
}

// The error text of the last failing `onadd`, which is logged as every
// extension's error is and also shown to the user.
std::string g_addError;

void KeepAddError(const std::string& text)
{
    g_addError = text;
    CLuaErrorLog::Write(text);
}

wxSizerFlags Cell()
{
    return wxSizerFlags().Border(wxALL, 5);
}
}

CAddNewItemDlg::CAddNewItemDlg(wxWindow* parent, const wxString& location, wxWindowID id, const wxString& title,
                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    AppendTemplates();
    CreateControls(location);
    Connect();
    DisplayTemplates();
    // Escape is the Cancel button, wherever the focus is.
    SetEscapeId(m_cancel->GetId());
    // Without a place of its own it opens over the frame, not wherever the
    // window manager would put a window it knows nothing about.
#ifdef __WXGTK__
    // Under a window manager the toolkit holds a window's first show back
    // until it learns the decorations' size, and the window then opens
    // where the manager puts it, not where it was centred.
    m_deferShow = false;
#endif
    if (position == wxDefaultPosition)
        CentreOnParent(wxBOTH);
}

CAddNewItemDlg::~CAddNewItemDlg()
{
    Disconnect();
}

void CAddNewItemDlg::CreateControls(const wxString& location)
{
    auto* categoriesLabel = new wxStaticText(this, wxID_ANY, _("Categories"));
    auto* templatesLabel = new wxStaticText(this, wxID_ANY, _("Templates"));
    auto* filler = new wxStaticText(this, wxID_ANY, wxEmptyString);
    auto* locationLabel = new wxStaticText(this, wxID_ANY, _("Location:"));
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(150, -1),
                            wxTR_HAS_BUTTONS | wxTR_SINGLE | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_SINGLE_SEL);
    m_description = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* nameLabel = new wxStaticText(this, wxID_ANY, _("Name:"));
    m_name = new wxTextCtrl(this, wxID_ANY);
    m_location = new wxTextCtrl(this, wxID_ANY, location);
    m_browse = new wxButton(this, wxID_ANY, _("&Browse..."));
    m_browse->SetToolTip(_("Choose a directory for the new item to be located."));
    m_add = new wxButton(this, wxID_ANY, _("&Add..."));
    m_add->SetToolTip(_("Add the new item."));
    m_add->SetDefault();
    m_cancel = new wxButton(this, wxID_ANY, _("&Cancel"));
    m_cancel->SetToolTip(_("Cancel this operation."));
    auto* line = new wxStaticLine(this, wxID_ANY);

    m_images = new wxImageList(kIconSize, kIconSize, true, 1);
    m_list->AssignImageList(m_images, wxIMAGE_LIST_NORMAL);

    auto* browser = new wxFlexGridSizer(2, 2, 0, 0);
    browser->AddGrowableCol(1);
    browser->AddGrowableRow(1);
    browser->SetFlexibleDirection(wxBOTH);
    browser->Add(categoriesLabel, Cell());
    browser->Add(templatesLabel, Cell());
    browser->Add(m_tree, Cell().Expand());
    browser->Add(m_list, Cell().Expand());

    auto* fields = new wxFlexGridSizer(2, 3, 0, 0);
    fields->AddGrowableCol(1);
    fields->SetFlexibleDirection(wxHORIZONTAL);
    fields->Add(nameLabel, Cell());
    fields->Add(m_name, Cell().Expand());
    fields->Add(filler, Cell());
    fields->Add(locationLabel, Cell());
    fields->Add(m_location, Cell().Expand());
    fields->Add(m_browse, Cell());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_add, Cell());
    buttons->Add(m_cancel, Cell());

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(browser, wxSizerFlags(1).Expand());
    box->Add(m_description, Cell().Expand());
    box->Add(fields, Cell().Expand());
    box->Add(line, Cell().Expand());
    box->Add(buttons, Cell().Right());
    SetSizer(box);
    Layout();
}

void CAddNewItemDlg::Connect()
{
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CAddNewItemDlg::OnTreeSelChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CAddNewItemDlg::OnListItemSelected, this);
    m_browse->Bind(wxEVT_BUTTON, &CAddNewItemDlg::OnBrowseLocation, this);
    m_add->Bind(wxEVT_BUTTON, &CAddNewItemDlg::OnAddNewItem, this);
    m_cancel->Bind(wxEVT_BUTTON, &CAddNewItemDlg::OnCancel, this);
}

void CAddNewItemDlg::Disconnect()
{
    m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &CAddNewItemDlg::OnTreeSelChanged, this);
    m_list->Unbind(wxEVT_LIST_ITEM_SELECTED, &CAddNewItemDlg::OnListItemSelected, this);
    m_browse->Unbind(wxEVT_BUTTON, &CAddNewItemDlg::OnBrowseLocation, this);
    m_add->Unbind(wxEVT_BUTTON, &CAddNewItemDlg::OnAddNewItem, this);
    m_cancel->Unbind(wxEVT_BUTTON, &CAddNewItemDlg::OnCancel, this);
}

// A failing extension ends the gathering; the templates gathered so far
// stay.
void CAddNewItemDlg::AppendTemplates()
{
    const std::vector<std::string> answers = CFiredPoint(ExtensionPoints::kAddNewItemTemplates).Collect<std::string>();
    for (const std::string& answer : answers)
        if (std::unique_ptr<CTemplateInfo> info = CTemplateInfo::Parse(answer))
            m_templates.push_back(std::move(info));
}

void CAddNewItemDlg::DisplayTemplates()
{
    m_tree->AddRoot(wxT("root"));
    for (const auto& info : m_templates)
        AppendCategory(info.get());
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    if (first.IsOk())
        SelectNode(first);
}

namespace
{
// A product or category node keeps the plugin's bytes: templates are matched
// to it byte for byte, whatever its label shows.
struct STreeKey : wxTreeItemData
{
    explicit STreeKey(const std::string& text) : bytes(text) {}
    std::string bytes;
};

std::string KeyOf(const wxTreeCtrl* tree, const wxTreeItemId& item)
{
    const auto* key = item.IsOk() ? dynamic_cast<const STreeKey*>(tree->GetItemData(item)) : nullptr;
    return key ? key->bytes : std::string();
}

// The first child of `parent` with exactly that key, appended when none.
wxTreeItemId ChildNamed(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::string& key)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        if (KeyOf(tree, child) == key)
            return child;
    return tree->AppendItem(parent, CLuaText::RowFromLua(key), -1, -1, new STreeKey(key));
}
}

void CAddNewItemDlg::AppendCategory(const CTemplateInfo* info)
{
    const wxTreeItemId product = ChildNamed(m_tree, m_tree->GetRootItem(), info->Get("product"));
    ChildNamed(m_tree, product, info->Get("category"));
}

// Selections the dialog makes raise the same events as the user's; the
// handler's work is done here once, whether or not the toolkit sends them.
void CAddNewItemDlg::OnTreeSelChanged(wxTreeEvent& event)
{
    if (!m_movingSelection)
        ShowCategory(event.GetItem());
    event.Skip();
}

void CAddNewItemDlg::SelectNode(const wxTreeItemId& item)
{
    m_movingSelection = true;
    m_tree->SelectItem(item);
    m_movingSelection = false;
    ShowCategory(item);
}

// A product node never stays selected: the selection moves to its first
// category.
void CAddNewItemDlg::ShowCategory(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return;
    if (m_tree->ItemHasChildren(item))
    {
        wxTreeItemIdValue cookie;
        SelectNode(m_tree->GetFirstChild(item, cookie));
        return;
    }
    m_list->DeleteAllItems();
    m_itemIds.clear();
    const std::string category = KeyOf(m_tree, item);
    const std::string product = KeyOf(m_tree, m_tree->GetItemParent(item));
    for (const auto& info : m_templates)
        AddTemplate(info.get(), product, category);
    SelectFirstTemplate();
}

void CAddNewItemDlg::SelectFirstTemplate()
{
    if (m_list->GetItemCount() == 0)
        return;
    m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ShowDescriptionOf(0);
}

void CAddNewItemDlg::AddTemplate(const CTemplateInfo* info, const std::string& product, const std::string& category)
{
    if (info->Get("product") != product || info->Get("category") != category)
        return;
    const int image = ImageOf(info->Get("icon"));
    const long item = m_list->InsertItem(m_list->GetItemCount(), CLuaText::RowFromLua(info->Get("label")), image);
    m_itemIds.push_back(std::make_unique<std::string>(info->Get("id")));
    m_list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(m_itemIds.back().get()));
}

// Each icon file is loaded once per dialog. One that cannot be loaded shows
// no image, and is remembered as such.
int CAddNewItemDlg::ImageOf(const std::string& iconPath)
{
    const auto known = m_iconIndex.find(iconPath);
    if (known != m_iconIndex.end())
        return known->second;
    int index = -1;
    const wxString path = CLuaText::PathToWx(iconPath.c_str());
    if (!path.empty() && wxFileName::FileExists(path))
    {
        wxLogNull quiet;
        wxImage image(path, wxBITMAP_TYPE_ANY);
        if (image.IsOk())
        {
            if (image.GetWidth() != kIconSize || image.GetHeight() != kIconSize)
                image.Rescale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH);
            index = m_images->Add(wxBitmap(image));
        }
    }
    m_iconIndex[iconPath] = index;
    return index;
}

void CAddNewItemDlg::OnListItemSelected(wxListEvent& event)
{
    ShowDescriptionOf(event.GetIndex());
    event.Skip();
}

void CAddNewItemDlg::ShowDescriptionOf(long item)
{
    if (item < 0 || item >= m_list->GetItemCount())
        return;
    const auto* id = reinterpret_cast<const std::string*>(m_list->GetItemData(item));
    if (!id)
        return;
    for (const auto& info : m_templates)
        if (info->Get("id") == *id)
        {
            m_description->SetValue(CLuaText::ToWx(info->Get("description").c_str()));
            return;
        }
}

void CAddNewItemDlg::OnBrowseLocation(wxCommandEvent& event)
{
    wxDirDialog chooser(this, _("Choose a directory for new item location:"), m_location->GetValue(),
                        wxDD_DEFAULT_STYLE);
    if (chooser.ShowModal() == wxID_OK)
        m_location->SetValue(chooser.GetPath());
    event.Skip();
}

namespace
{
// How long the dialog waits for the location's folders: the user asked, so
// longer than a look, but a folder that does not answer (a stalled mount)
// must not hold the window.
const std::chrono::milliseconds kLocationWait{2000};

// The result of making a location: empty when it is there, else the folder
// that could not be made.
struct SMadeLocation
{
    std::string failed;
};

bool IsFolder(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// On the worker: the location and the folders above it that are missing,
// one component at a time.
SMadeLocation MakeFolders(const std::string& location)
{
    if (IsFolder(location))
        return {};
    std::string path = location[0] == '/' ? "/" : "";
    std::size_t start = 0;
    while (start < location.size())
    {
        const std::size_t end = std::min(location.find('/', start), location.size());
        if (end > start)
        {
            path += location.substr(start, end - start);
            if (!IsFolder(path) && ::mkdir(path.c_str(), 0777) != 0 && !IsFolder(path))
                return {path};
            path += '/';
        }
        start = end + 1;
    }
    return {};
}
}

// Creates the location and the folders above it that are missing on a
// worker (the file system may not answer), naming the one that fails.
bool CAddNewItemDlg::MakeLocation(const wxString& location)
{
    const std::string path = CLuaText::PathToLua(location);
    CDeadlineWorker<SMadeLocation> worker([path] { return MakeFolders(path); });
    const std::optional<SMadeLocation> made = worker.Wait(kLocationWait);
    if (!made)
    {
        Tell(wxString::Format(_("%s did not answer within %ld ms; nothing was made."), location,
                              static_cast<long>(kLocationWait.count())));
        return false;
    }
    if (made->failed.empty())
        return true;
    Tell(_("Operation aborted, because system cannot create directory :") +
         CLuaText::PathToWx(made->failed));
    return false;
}

// The selected template's id; with nothing selected the first template is
// selected first. Empty when the list has no template.
std::string CAddNewItemDlg::SelectedTemplateId()
{
    long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
    {
        SelectFirstTemplate();
        item = m_list->GetItemCount() > 0 ? 0 : -1;
    }
    if (item < 0)
        return std::string();
    const auto* id = reinterpret_cast<const std::string*>(m_list->GetItemData(item));
    return id ? *id : std::string();
}

void CAddNewItemDlg::OnAddNewItem(wxCommandEvent& event)
{
    const wxString location = m_location->GetValue();
    if (location.empty() || m_name->GetValue().empty())
    {
        Tell(_("Please fill the blank box!"));
        return;
    }
    if (!MakeLocation(location))
        return;
    CreateItem(SelectedTemplateId());
    event.Skip();
}

void CAddNewItemDlg::CreateItem(const std::string& templateId)
{
    CFiredPoint add{ExtensionPoints::kAddNewItemAdd};
    if (!add.HasExtensions())
    {
        Tell(_("No plugin can add new items."));
        Finish(wxID_CANCEL);
        return;
    }
    g_addError.clear();
    const bool created = add.ReportErrorsTo(&KeepAddError)
                             .Ask(false, templateId, m_name->GetValue(),
                                        CLuaText::PathToLua(m_location->GetValue()));
    if (created)
    {
        Finish(wxID_OK);
        return;
    }
    Tell(g_addError.empty() ? _("No plugin added the new item.") : CLuaText::ToWx(g_addError.c_str()));
}

void CAddNewItemDlg::OnCancel(wxCommandEvent& event)
{
    Finish(wxID_CANCEL);
    event.Skip();
}

void CAddNewItemDlg::Finish(int code)
{
    if (IsModal())
        EndModal(code);
    else
    {
        SetReturnCode(code);
        Hide();
    }
}
