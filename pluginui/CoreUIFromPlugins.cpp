/*
 * Turns the items that plugins register into menu entries, toolbar tools, popup entries and strip
 * tools, and leads their clicks and update queries back to Lua. Each build walks the ids under one
 * extension point, reads an item's properties, cuts its path into translated parts, creates the
 * widget under a fresh id, binds that id to a main-frame handler and records the owning extension.
 * OnCommand and OnUpdateCommandUI use that record to get from an event id back to the extension.
 * Toolbars and strip tabs are found again by name, so ForgetWindows has to run before items are
 * built for a new frame.
 */
#include "pluginui/CoreUIFromPlugins.h"

#include <cmath>
#include <limits>
#include <wx/aui/framemanager.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/toolbar.h>

#include "editor/KeyboardShortcutManager.h"
#include "base/DrawingUtils.h"
#include "platform/LuaText.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/PluginsRegistry.h"
#include "pluginui/qmMainAuiTBArt.h"
#include "pluginui/qmToolBar.h"
#include "base/AppPaths.h"
#include "base/ProgramObjects.h"
#include "base/TestHooks.h"
#include "base/IMainFrame.h"

namespace
{
const wxChar* const kSeparator = wxT("Separator");
const wxChar* const kPathSeparator = wxT(" - ");

std::vector<wxString> IdsUnder(const wxString& point)
{
    return CPluginsRegistry::QueryInstance()->GetIdListUnder(point)->ids;
}

// Path parts are already translated when they get here, so the label is compared with the
// translated word and not with the literal one.
bool IsSeparatorLabel(const wxString& label)
{
    return label == wxGetTranslation(kSeparator);
}

// Cuts at the first " - "; false (and the whole text as head) without one.
bool CutAtSeparator(const wxString& text, wxString& head, wxString& rest)
{
    const size_t at = text.find(kPathSeparator);
    if (at == wxString::npos)
    {
        head = text;
        rest.clear();
        return false;
    }
    head = text.substr(0, at);
    // Three is the length of " - ". In "File - Open" the cut is at 4, so the head is "File" and
    // the rest starts at 7 with "Open".
    rest = text.substr(at + 3);
    return true;
}

wxString Translated(const wxString& text)
{
    // Gettext-style catalogues keep their header under the empty key, so empty text skips the
    // lookup.
    return text.empty() ? text : wxString(wxGetTranslation(text));
}

// A menu entry's picture: the image file when it exists, else none.
wxBitmap MenuBitmap(const wxString& image)
{
    if (image.empty() || !wxFileExists(image))
        return wxNullBitmap;
    // Silences the toolkit's log until the function returns, so a damaged image file means an
    // entry without a picture and not an error message.
    wxLogNull quiet;
    wxImage picture(image, wxBITMAP_TYPE_ANY);
    return picture.IsOk() ? wxBitmap(picture) : wxNullBitmap;
}

// A tool's picture: the image file when it exists, else the program's own
// tool picture.
wxBitmap ToolBitmap(const wxString& image)
{
    wxLogNull quiet;
    wxString path = image;
    if (path.empty() || !wxFileExists(path))
        path = GetExeDirectory() + wxT("/rc/Quillmere.png");
    wxBitmap bitmap(path, wxBITMAP_TYPE_ANY);
    if (bitmap.IsOk())
        return bitmap;
    // Not even the program's picture: a plain framed square keeps the tool
    // visible and clickable.
    wxImage square(16, 16);
    // The dark colour fills all 16 by 16 pixels and the light one covers pixels 2 to 13 each way,
    // which leaves a frame two pixels wide.
    square.SetRGB(wxRect(0, 0, 16, 16), 60, 100, 160);
    square.SetRGB(wxRect(2, 2, 12, 12), 150, 185, 225);
    return wxBitmap(square);
}

// The new item has no owner until the caller appends it to the menu, which then deletes it with
// itself.
wxMenuItem* MakeItem(wxMenu* menu, int id, const wxString& label, const wxString& help, wxItemKind kind,
                     const wxString& image)
{
    auto* item = new wxMenuItem(menu, id, label, help, kind);
    const wxBitmap bitmap = MenuBitmap(image);
    if (bitmap.IsOk() && kind == wxITEM_NORMAL)
        item->SetBitmap(bitmap);
    return item;
}

// The item with this label in the menu or its submenus (as the toolkit's
// search finds it), or null; separators never match.
wxMenuItem* FindItemByLabel(wxMenu* menu, const wxString& label)
{
    // The toolkit compares labels without mnemonics and accelerators, so "Open" with a tab and a
    // shortcut behind it still finds the entry shown as "Open".
    const int id = menu->FindItem(label);
    return id == wxNOT_FOUND ? nullptr : menu->FindItem(id);
}

void AddStripTool(wxToolBar* toolbar, int id, const wxString& label, const wxBitmap& bitmap, wxItemKind kind,
                  const wxString& help)
{
    toolbar->AddTool(id, label, bitmap, wxNullBitmap, kind, help, wxEmptyString);
}

wxPanel* MakeStripPanel(wxWindow* parent)
{
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                              wxT("panel"));
    panel->SetBackgroundColour(DrawingUtils::GetPanelBgColour());
    return panel;
}
}

CCoreUIFromPlugins::~CCoreUIFromPlugins() = default;

CCoreUIFromPlugins& CCoreUIFromPluginsHolder::Instance()
{
    // The constructor is private and this holder is the class's friend, so the lambda that creates
    // the object has to stand here.
    return CProgramObjects::Get<CCoreUIFromPlugins>(EProgramObject::CoreUIFromPlugins,
                                                    [] { return new CCoreUIFromPlugins; });
}

// The windows are not deleted here, because their parents own them; only the pointers and ids are
// dropped. A stale toolbar pointer left behind would be followed by the next search by name in
// AddToolItem or AddExtToolItem.
void CCoreUIFromPlugins::ForgetWindows()
{
    m_stripNotebook = nullptr;
    m_commandMap.clear();
    m_popupMap.clear();
    m_toolbars.clear();
    m_stripToolbars.clear();
    m_tabToolCounts.clear();
    m_tabSpinButtons.clear();
    m_tabToolIds.clear();
    m_points.clear();
}

wxString& CCoreUIFromPlugins::GetExtensionIDFromCommandID(int id)
{
    return m_commandMap[id];
}

wxString& CCoreUIFromPlugins::GetExtensionIDFromPopupID(int id)
{
    return m_popupMap[id];
}

// The pointer leads into a vector held by the map, so it stays good until ForgetWindows.
// ScrollExtToolbarRight replaces single ids inside that vector, so an id read earlier may no
// longer be current.
const std::vector<int>* CCoreUIFromPlugins::GetTabToolIds(const wxString& tab) const
{
    const auto found = m_tabToolIds.find(tab);
    return found == m_tabToolIds.end() ? nullptr : found->second.get();
}

// Only "path" is required. Without the other properties the defaults of SItemInfo stand, and an
// unknown "kind" leaves a normal item. The help text is translated here, but the path is not,
// since its parts are translated one by one after the cut.
bool CCoreUIFromPlugins::GetMenuItemInfo(const wxString& id, SItemInfo& info)
{
    const CExtensionInfo* extension = CPluginsRegistry::QueryInstance()->GetExtensionInformation(id);
    if (!extension || !extension->GetProperty(wxT("path"), info.path))
        return false;
    wxString value;
    if (extension->GetProperty(wxT("helpinfo"), value))
        info.help = Translated(value);
    extension->GetProperty(wxT("image"), info.image);
    if (extension->GetProperty(wxT("kind"), value))
    {
        if (value == wxT("check"))
            info.kind = wxITEM_CHECK;
        else if (value == wxT("radio"))
            info.kind = wxITEM_RADIO;
        else if (value == wxT("separator"))
            info.kind = wxITEM_SEPARATOR;
    }
    return true;
}

bool CCoreUIFromPlugins::ParseMenuItemPath(const wxString& path, wxString& part1, wxString& part2, wxString& part3)
{
    wxString rest;
    // The second cut works on the rest only: "Edit - Text - A - B" gives "Edit", "Text" and "A -
    // B". With a single separator the inner cut clears the third part, and with none both later
    // parts are cleared here.
    if (CutAtSeparator(path, part1, rest))
        CutAtSeparator(rest, part2, part3);
    else
        part2.clear(), part3.clear();
    part1 = Translated(part1);
    part2 = Translated(part2);
    part3 = Translated(part3);
    return true;
}

bool CCoreUIFromPlugins::ParseToolItemPath(const wxString& path, wxString& toolbar, wxString& label)
{
    if (!CutAtSeparator(path, toolbar, label))
        return false;
    toolbar = Translated(toolbar);
    label = Translated(label);
    return true;
}

// The event arrives at the given window, but the handler runs on the main frame. Disconnect must
// get the same window, id and handlers, because Unbind removes only an exact match.
void CCoreUIFromPlugins::Connect(wxWindow* window, int id, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    IMainFrame* frame = GetMainFrame();
    window->Bind(wxEVT_MENU, onCommand, frame, id);
    window->Bind(wxEVT_UPDATE_UI, onUpdate, frame, id);
}

void CCoreUIFromPlugins::Disconnect(wxWindow* window, int id, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    IMainFrame* frame = GetMainFrame();
    window->Unbind(wxEVT_MENU, onCommand, frame, id);
    window->Unbind(wxEVT_UPDATE_UI, onUpdate, frame, id);
}

// The item's description and its path in parts; a backslash and "t" written in the
// description is the tab that puts a shortcut after the label.
bool CCoreUIFromPlugins::ReadMenuItem(const wxString& id, SItemInfo& info, wxString& part1, wxString& part2,
                                      wxString& part3)
{
    if (!GetMenuItemInfo(id, info))
        return false;
    wxString path = info.path;
    // Done before the path is cut and translated, so a catalogue entry for a label with a shortcut
    // has to contain the real tab.
    path.Replace(wxT("\\t"), wxT("\t"));
    ParseMenuItemPath(path, part1, part2, part3);
    return true;
}

// Whether an item got a command; a path with no submenu to go into is
// reported, so the plugin's author learns why the item is missing.
bool CCoreUIFromPlugins::Accepted(int command, const wxString& id, const SItemInfo& info)
{
    if (command == kNoSubmenu)
        ReportNoSubmenu(id, info.path);
    return command > 0;
}

void CCoreUIFromPlugins::ReportNoSubmenu(const wxString& id, const wxString& path)
{
    // Shows the path as the plugin wrote it, before translation and tab replacement, so that its
    // author can find it in the plugin.
    CLuaErrorLog::Write(CLuaText::ToLua(wxString::Format(
        _("Menu item %s skipped: \"%s\" names an item, not a submenu."), id, path)));
}

// Inserting into a std::map does not move its other entries, so a returned reference survives
// later calls and ends only with ForgetWindows.
const CExtensionPoint& CCoreUIFromPlugins::PointOf(const wxString& extensionId)
{
    auto found = m_points.find(extensionId);
    if (found == m_points.end())
        found = m_points.emplace(extensionId, CExtensionPoint(std::vector<wxString>{extensionId})).first;
    return found->second;
}

// ---- main menu ----

void CCoreUIFromPlugins::CreateMainMenu(CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    for (const wxString& id : IdsUnder(ExtensionPoints::kMenu.name))
        AddMainMenuItem(id, onCommand, onUpdate);
}

bool CCoreUIFromPlugins::AddMainMenuItem(const wxString& id, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    SItemInfo info;
    wxString part1, part2, part3;
    if (!ReadMenuItem(id, info, part1, part2, part3))
        return false;
    const int command = AddMenuItem(info, part1, part2, part3);
    // Separators and duplicates stop here as well: they have no command, so they get neither a
    // connection nor a map entry.
    if (!Accepted(command, id, info))
        return false;
    Connect(GetMainFrameWindow(), command, onCommand, onUpdate);
    m_commandMap[command] = id;
    return true;
}

// With two parts, "File - Open" puts "Open" straight into the "File" menu. With three, "File -
// Recent - Clear" puts "Clear" into the submenu "Recent". Menu and submenu are created when they
// are missing, so the first plugin to name one decides its place.
int CCoreUIFromPlugins::AddMenuItem(const SItemInfo& info, const wxString& part1, const wxString& part2,
                                    const wxString& part3)
{
    wxFrame* frame = GetMainFrameWindow();
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar)
        return 0;
    const int found = bar->FindMenu(part1);
    wxMenu* menu = found == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(found));
    if (!menu)
    {
        menu = new wxMenu;
        bar->Append(menu, part1);
    }
    const int id = wxNewId();
    // The search also goes down into submenus, so the second part can match an entry deeper in
    // this menu.
    wxMenuItem* existing = FindItemByLabel(menu, part2);

    wxMenuItem* appended = nullptr;
    if (!part3.empty())
    {
        wxMenu* submenu = nullptr;
        if (!existing)
        {
            // The submenu is made before the third part is looked at, so even a separator brings a
            // missing submenu into being.
            submenu = new wxMenu;
            menu->Append(wxNewId(), part2, submenu, wxEmptyString);
        }
        else if (!(submenu = existing->GetSubMenu()))
            return kNoSubmenu;
        if (IsSeparatorLabel(part3))
        {
            submenu->AppendSeparator();
            return 0;
        }
        appended = submenu->Append(MakeItem(submenu, id, part3, info.help, info.kind, info.image));
    }
    else
    {
        // A second item with the same label is dropped quietly and the first one keeps its
        // command. Separators are never found by the search, so they get past this test and can be
        // repeated.
        if (existing)
            return 0;
        if (IsSeparatorLabel(part2))
        {
            menu->AppendSeparator();
            return 0;
        }
        appended = menu->Append(MakeItem(menu, id, part2, info.help, info.kind, info.image));
    }
    // This catches an item whose "kind" property is "separator", whatever its label says. It has
    // no command to run, so no shortcut is registered for it.
    if (appended->IsSeparator())
        return 0;
    // The label goes in without mnemonic and accelerator, since the shortcut is passed separately
    // as the last argument.
    CKeyboardShortcutManagerHolder::Instance().Add(id, part1, wxMenuItem::GetLabelText(appended->GetItemLabel()),
                                                   info.help, appended->GetAccel());
    return id;
}

// ---- toolbars ----

void CCoreUIFromPlugins::CreateToolbars(wxAuiManager& manager, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    for (const wxString& id : IdsUnder(ExtensionPoints::kToolbar.name))
        AddToolbarItem(id, onCommand, onUpdate);
    // Realize lays out the tools that a toolbar holds at that moment, so it waits until every item
    // has been added. The size and the pane follow from that layout.
    for (qmToolBar* toolbar : m_toolbars)
    {
        toolbar->Realize();
        toolbar->SetInitialSize(wxDefaultSize);
        // The toolbar's name also serves as the pane's name, which is the key the manager knows a
        // pane by. AddPane only records the pane; it shows up with the manager's next Update,
        // which is left to the caller.
        manager.AddPane(toolbar, wxAuiPaneInfo()
                                     .Name(toolbar->GetName())
                                     .Caption(toolbar->GetName())
                                     .ToolbarPane()
                                     .Gripper()
                                     .CaptionVisible(false)
                                     .Resizable(false)
                                     .Layer(10)
                                     .Top());
    }
}

bool CCoreUIFromPlugins::AddToolbarItem(const wxString& id, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    SItemInfo info;
    wxString toolbar, label;
    if (!GetToolItemInfo(id, info) || !ParseToolItemPath(info.path, toolbar, label))
        return false;
    // The path "Build - Run" leads to a toolbar named "Build Toolbar", in the user's language. All
    // items with the same first part share it.
    const int command = AddToolItem(info, toolbar + wxGetTranslation(wxT(" Toolbar")), label);
    if (command == 0)
        return false;
    Connect(GetMainFrameWindow(), command, onCommand, onUpdate);
    m_commandMap[command] = id;
    return true;
}

int CCoreUIFromPlugins::AddToolItem(const SItemInfo& info, const wxString& toolbarName, const wxString& label)
{
    qmToolBar* toolbar = nullptr;
    for (qmToolBar* each : m_toolbars)
    {
        if (each->GetName() == toolbarName)
        {
            toolbar = each;
            break;
        }
    }
    // Reached by the first item of each toolbar, even if that item is a separator. The toolbar is
    // a child of the main panel, and m_toolbars only refers to it.
    if (!toolbar)
    {
        toolbar = new qmToolBar(GetMainFrame()->GetMainPanel(), wxID_ANY, wxDefaultPosition, wxSize(16, 16), 0,
                                toolbarName);
        // The toolbar takes over the art object and deletes it, so it must not be shared or freed
        // here.
        toolbar->SetArtProvider(new qmMainAuiTBArt);
        m_toolbars.push_back(toolbar);
    }
    if (IsSeparatorLabel(label))
    {
        toolbar->AddSeparator();
        return 0;
    }
    const int id = wxNewId();
    toolbar->AddTool(id, label, ToolBitmap(info.image), info.help, info.kind);
    return id;
}

// ---- popup menus ----

void CCoreUIFromPlugins::CreatePopupMenu(wxWindow* window, const wxPoint& position, const wxString& point,
                                         CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    const std::vector<wxString> ids = IdsUnder(point);
    // Drops the ids of the previous popup. They are kept after the menu closes and go only when
    // the next one is built.
    m_popupMap.clear();
    auto menu = std::make_unique<wxMenu>();
    for (const wxString& id : ids)
        AddPopupMenuItem(menu.get(), window, id, onCommand, onUpdate);
    // No plugin item, no menu: an empty one shows as a stray sliver.
    if (menu->GetMenuItemCount() == 0)
        return;
    // The toolkit's popup waits for a click; tests answer it instead.
    if (TestHooks().popupShower)
        TestHooks().popupShower(window, menu.get(), position);
    else
        window->PopupMenu(menu.get(), position);
    // The chosen command has run; the items' connections go with the menu,
    // so that the window's event table does not grow with every popup.
    for (const auto& entry : m_popupMap)
        Disconnect(window, entry.first, onCommand, onUpdate);
}

void CCoreUIFromPlugins::ShowFramePopupMenu(const wxString& point)
{
    if (wxFrame* frame = GetMainFrameWindow())
        CreatePopupMenu(frame, wxDefaultPosition, point, &IMainFrame::OnPopup, &IMainFrame::OnPoupUpdateUI);
}

bool CCoreUIFromPlugins::AddPopupMenuItem(wxMenu* menu, wxWindow* window, const wxString& id,
                                          CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    SItemInfo info;
    wxString part1, part2, part3;
    if (!ReadMenuItem(id, info, part1, part2, part3))
        return false;
    const int command = AddMenuItem(info, menu, part1, part2);
    if (!Accepted(command, id, info))
        return false;
    Connect(window, command, onCommand, onUpdate);
    m_popupMap[command] = id;
    return true;
}

// Popup paths have no menu title, so everything moves up by one part: "Wrap" is an item of the
// menu itself, while "Sort - Ascending" puts "Ascending" into the submenu "Sort". A repeated label
// is not refused here, unlike on the menu bar.
int CCoreUIFromPlugins::AddMenuItem(const SItemInfo& info, wxMenu* menu, const wxString& part1,
                                    const wxString& part2)
{
    const int id = wxNewId();
    if (!part2.empty())
    {
        wxMenuItem* existing = FindItemByLabel(menu, part1);
        wxMenu* submenu = nullptr;
        if (!existing)
        {
            submenu = new wxMenu;
            menu->Append(wxNewId(), part1, submenu, wxEmptyString);
        }
        else if (!(submenu = existing->GetSubMenu()))
            return kNoSubmenu;
        if (IsSeparatorLabel(part2))
        {
            submenu->AppendSeparator();
            return 0;
        }
        submenu->Append(MakeItem(submenu, id, part2, info.help, info.kind, info.image));
        return id;
    }
    if (IsSeparatorLabel(part1))
    {
        menu->AppendSeparator();
        return 0;
    }
    menu->Append(MakeItem(menu, id, part1, info.help, info.kind, info.image));
    return id;
}

// ---- events ----

void CCoreUIFromPlugins::OnCommand(wxCommandEvent& event, bool popup)
{
    const wxString extension =
        popup ? GetExtensionIDFromPopupID(event.GetId()) : GetExtensionIDFromCommandID(event.GetId());
    // The point holds this one extension only, so FirstOnly means its own click handler and no
    // other plugin's.
    PointOf(extension).Call(EFireMode::FirstOnly, ExtensionPoints::kItem.click);
}

void CCoreUIFromPlugins::OnUpdateCommandUI(wxUpdateUIEvent& event, bool popup)
{
    const wxString extension =
        popup ? GetExtensionIDFromPopupID(event.GetId()) : GetExtensionIDFromCommandID(event.GetId());
    // NaN stands for "no answer", because every ordinary number, 0 included, already has a meaning
    // as a status. When it comes back, the item keeps its present state.
    const double failed = std::numeric_limits<double>::quiet_NaN();
    const double answer =
        PointOf(extension).Repeated().Ask<double>(EFireMode::FirstOnly, ExtensionPoints::kItem.update, failed);
    if (std::isnan(answer))
        return;
    // Drops the fraction, so 2.9 counts as 2 and 0.5 as 0, which disables the item.
    const double status = std::trunc(answer);
    if (status == 0)
        event.Enable(false);
    else if (status == 2 || status == 3)
    {
        // Only 2 and 3 touch the check mark. Any other number but 0, such as 1, just enables the
        // item, so plain items are never asked to show a mark.
        event.Enable(true);
        event.Check(status == 3);
    }
    else
        event.Enable(true);
}

// ---- the strip ----

void CCoreUIFromPlugins::CreateExtToolbars(wxWindow* host, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Must exist before the items are added, because AddExtToolItem makes its pages as children of
    // this notebook.
    m_stripNotebook = new wxFlatNotebook(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Flat Notebook"));
    m_stripNotebook->SetWindowStyleFlag(wxFNB_NO_X_BUTTON | wxFNB_DROPDOWN_TABS_LIST | wxFNB_HIDE_ON_SINGLE_TAB |
                                        wxFNB_NO_TAB_FOCUS | wxCLIP_CHILDREN);
    m_stripNotebook->SetGradientColorFrom(wxColour(236, 233, 216));
    m_stripNotebook->SetGradientColorTo(wxColour(252, 252, 250));

    for (const wxString& id : IdsUnder(ExtensionPoints::kToolbarStrip.name))
        AddExtToolbarItem(id, onCommand, onUpdate);
    for (wxToolBar* toolbar : m_stripToolbars)
    {
        toolbar->Realize();
        toolbar->SetInitialSize(wxDefaultSize);
    }
    // Now that all tools are counted, the range can be set: a tab with five tools gets 0 to 4, and
    // one with a single tool gets 0 to 0.
    for (const auto& spin : m_tabSpinButtons)
        spin.second->SetRange(0, m_tabToolCounts[spin.first] - 1);

    sizer->Add(m_stripNotebook, 1, wxEXPAND);
    host->SetSizer(sizer, true);
    sizer->Fit(host);
    // Makes the fitted size the host's minimum, so that a later layout does not squeeze the strip
    // below its tools.
    sizer->SetSizeHints(host);
}

bool CCoreUIFromPlugins::AddExtToolbarItem(const wxString& id, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    SItemInfo info;
    wxString tab, label;
    if (!GetToolItemInfo(id, info) || !ParseToolItemPath(info.path, tab, label))
        return false;
    // An id comes back on every path, so there is no test for 0 here. The strip knows no
    // separators: a tool labelled "Separator" is a tool like the others.
    const int command = AddExtToolItem(info, tab, label);
    Connect(GetMainFrameWindow(), command, onCommand, onUpdate);
    m_commandMap[command] = id;
    return true;
}

// The first tool of a tab builds a whole page, with the toolbar in a panel that stretches and a
// spin button in a narrow one beside it. Later tools are only added to the toolbar whose name
// equals the tab's. Count and id list grow together, which the scrolling depends on.
int CCoreUIFromPlugins::AddExtToolItem(const SItemInfo& info, const wxString& tab, const wxString& label)
{
    const wxBitmap bitmap = ToolBitmap(info.image);
    const int id = wxNewId();
    for (wxToolBar* toolbar : m_stripToolbars)
    {
        if (toolbar->GetName() == tab)
        {
            AddStripTool(toolbar, id, label, bitmap, info.kind, info.help);
            ++m_tabToolCounts[tab];
            m_tabToolIds[tab]->push_back(id);
            return id;
        }
    }

    wxPanel* page = MakeStripPanel(m_stripNotebook);
    wxPanel* toolPanel = MakeStripPanel(page);
    wxPanel* spinPanel = MakeStripPanel(page);
    auto* pageSizer = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(toolPanel, 1, wxEXPAND);
    pageSizer->Add(spinPanel, 0, wxEXPAND);
    page->SetSizer(pageSizer);

    auto* toolbar = new wxToolBar(toolPanel, wxID_ANY, wxDefaultPosition, wxSize(24, 24), wxTB_FLAT | wxTB_NODIVIDER,
                                  tab);
    toolbar->SetBackgroundColour(DrawingUtils::GetPanelBgColour());
    auto* toolSizer = new wxBoxSizer(wxHORIZONTAL);
    // (Centring as well is refused by the toolkit: expanding fills the height.)
    toolSizer->Add(toolbar, 1, wxEXPAND);
    toolPanel->SetSizer(toolSizer);

    auto* spin = new wxSpinButton(spinPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_HORIZONTAL,
                                  wxT("wxSpinButton"));
    auto* spinSizer = new wxBoxSizer(wxHORIZONTAL);
    spinSizer->Add(spin, 0, wxEXPAND);
    spinPanel->SetSizer(spinSizer);

    // The first tool is added, removed and added again around a Realize, so
    // that the toolbar takes its height from a realised tool.
    AddStripTool(toolbar, id, label, bitmap, info.kind, info.help);
    toolbar->Realize();
    toolbar->SetInitialSize(wxDefaultSize);
    toolbar->DeleteToolByPos(0);
    toolbar->Realize();
    AddStripTool(toolbar, id, label, bitmap, info.kind, info.help);
    toolbar->Realize();
    // A placeholder for a tab with one tool; CreateExtToolbars sets the real range once all items
    // are in.
    spin->SetRange(0, 0);
    spin->SetValue(0);

    m_tabToolCounts[tab] = 1;
    m_tabSpinButtons[tab] = spin;
    m_tabToolIds[tab] = std::make_unique<std::vector<int>>(1, id);
    // The page and its toolbar are appended in step, so a page's index in the notebook is also its
    // toolbar's index in m_stripToolbars. SelectedStripToolbar relies on this, so pages must not
    // be reordered or removed alone.
    m_stripNotebook->AddPage(page, tab, false);
    m_stripToolbars.push_back(toolbar);
    return id;
}

// Sets the tab's text only when it returns a toolbar. An empty notebook has no selection (-1),
// which gives null like a missing notebook.
wxToolBar* CCoreUIFromPlugins::SelectedStripToolbar(wxString& tab) const
{
    if (!m_stripNotebook)
        return nullptr;
    const int selected = m_stripNotebook->GetSelection();
    if (selected < 0 || static_cast<size_t>(selected) >= m_stripToolbars.size())
        return nullptr;
    tab = m_stripNotebook->GetPageText(static_cast<size_t>(selected));
    return m_stripToolbars[static_cast<size_t>(selected)];
}

// Only the toolbar loses the tool. The count and the id list still include it, and
// ScrollExtToolbarRight works out from the difference how many tools are hidden. With fewer than
// two tools showing nothing happens, so the tab never becomes empty.
void CCoreUIFromPlugins::ScrollExtToolbarLeft(wxWindow*, CommandHandler, UpdateUIHandler)
{
    wxString tab;
    wxToolBar* toolbar = SelectedStripToolbar(tab);
    if (!toolbar || toolbar->GetToolsCount() < 2)
        return;
    toolbar->DeleteToolByPos(0);
    toolbar->Realize();
}

void CCoreUIFromPlugins::ScrollExtToolbarRight(wxWindow*, CommandHandler onCommand, UpdateUIHandler onUpdate)
{
    wxString tab;
    wxToolBar* toolbar = SelectedStripToolbar(tab);
    if (!toolbar || !m_tabToolIds.count(tab))
        return;
    std::vector<int>& ids = *m_tabToolIds[tab];
    // Tools are hidden from the front, so this is the index of the one hidden last. With five
    // tools and three showing it is 5 - 3 - 1 = 1, the second tool. With all five showing it is
    // -1, and there is nothing to bring back.
    const int hidden = m_tabToolCounts[tab] - static_cast<int>(toolbar->GetToolsCount()) - 1;
    if (hidden < 0)
        return;
    const int oldId = ids[static_cast<size_t>(hidden)];
    // Must be a copy: the getter returns a reference into the map, and the erase below would leave
    // it dangling.
    const wxString extension = GetExtensionIDFromCommandID(oldId);
    m_commandMap.erase(oldId);

    SItemInfo info;
    wxString part, label;
    if (!GetToolItemInfo(extension, info) || !ParseToolItemPath(info.path, part, label))
        return;
    const int id = wxNewId();
    toolbar->InsertTool(0, id, wxEmptyString, ToolBitmap(info.image), wxNullBitmap, wxITEM_NORMAL, label, info.help);
    // The old id's connections go, so that scrolling does not grow the
    // frame's event table.
    Disconnect(GetMainFrameWindow(), oldId, onCommand, onUpdate);
    Connect(GetMainFrameWindow(), id, onCommand, onUpdate);
    m_commandMap[id] = extension;
    // Takes the old id's place in the list, so the list keeps its registration order and the tool
    // can be hidden and brought back again.
    ids[static_cast<size_t>(hidden)] = id;
    toolbar->Realize();
}
