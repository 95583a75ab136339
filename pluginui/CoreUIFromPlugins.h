#pragma once

#include <map>
#include <memory>
#include <vector>
#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "pluginhost/ExtensionPoint.h"

class IMainFrame;
class qmToolBar;
class wxAuiManager;
class wxCommandEvent;
class wxFlatNotebook;
class wxMenu;
class wxSpinButton;
class wxToolBar;
class wxUpdateUIEvent;
class wxWindow;

// Builds the user-interface items that plugins contribute and routes their
// events back to Lua: main-menu items ("quillmere.ui.menu"), tools of
// dockable toolbars ("quillmere.ui.toolbar"), popup menus (the point named
// by the caller) and the tools of the strip above the editor notebook
// ("quillmere.ui.toolbar.ex").
//
// Each item gets a fresh command id mapped to the extension that owns it. A
// click calls the extension's `onclick`; the toolkit's update-UI query calls
// its `updateui`, whose number sets the item: 0 disabled, 2 enabled and
// unchecked, 3 enabled and checked, anything else enabled. Both go through
// CExtensionPoint, so a Lua error is logged on Plugins Output and leaves
// the item as it was.
//
// Paths: menu paths are "Menu - Item" or "Menu - Submenu - Item" (the last
// part keeps any further " - "; "\t" written as two characters becomes the
// TAB before an accelerator); popup paths "Item" or "Submenu - Item";
// toolbar and strip paths "Toolbar - Tool" (without " - " no tool). An item
// labelled "Separator" is a separator on menus and toolbars.
//
// A process-wide singleton, created on first use and torn down with the
// application's exit; the windows it builds belong to their parents.
class CCoreUIFromPlugins
{
public:
    // Methods of the main frame, called on it for the items' events.
    using CommandHandler = void (IMainFrame::*)(wxCommandEvent&);
    using UpdateUIHandler = void (IMainFrame::*)(wxUpdateUIEvent&);

    ~CCoreUIFromPlugins();

    void CreateMainMenu(CommandHandler onCommand, UpdateUIHandler onUpdate);
    void CreateToolbars(wxAuiManager& manager, CommandHandler onCommand, UpdateUIHandler onUpdate);
    void CreateExtToolbars(wxWindow* host, CommandHandler onCommand, UpdateUIHandler onUpdate);
    // Builds the menu of the point's extensions anew, shows it and deletes
    // it when it closes; a chosen item's command runs while it shows.
    void CreatePopupMenu(wxWindow* window, const wxPoint& position, const wxString& point, CommandHandler onCommand,
                         UpdateUIHandler onUpdate);
    // The same over the main frame, at the mouse, its items' events going
    // to the frame's popup handlers; nothing without a frame.
    void ShowFramePopupMenu(const wxString& point);

    void OnCommand(wxCommandEvent& event, bool popup);
    void OnUpdateCommandUI(wxUpdateUIEvent& event, bool popup);

    // Scroll the selected strip tab: left hides its first visible tool (one
    // always stays), right brings back the last hidden one under a fresh id.
    void ScrollExtToolbarLeft(wxWindow* host, CommandHandler onCommand, UpdateUIHandler onUpdate);
    void ScrollExtToolbarRight(wxWindow* host, CommandHandler onCommand, UpdateUIHandler onUpdate);

    // The extension mapped to the id; an unknown id is entered with an empty one.
    wxString& GetExtensionIDFromCommandID(int id);
    wxString& GetExtensionIDFromPopupID(int id);

    const std::vector<qmToolBar*>& GetToolbars() const { return m_toolbars; }
    wxFlatNotebook* GetStripNotebook() const { return m_stripNotebook; }
    const std::vector<wxToolBar*>& GetStripToolbars() const { return m_stripToolbars; }
    // The strip tab's command ids in registration order; null for no such tab.
    const std::vector<int>* GetTabToolIds(const wxString& tab) const;

    // Drops what refers to the main frame's windows and ids, as the frame
    // goes; a later frame builds its items afresh.
    void ForgetWindows();

private:
    friend struct CCoreUIFromPluginsHolder;
    CCoreUIFromPlugins() = default;

    struct SItemInfo
    {
        wxString path;
        wxString help;
        wxString image;
        wxItemKind kind = wxITEM_NORMAL;
    };

    bool AddMainMenuItem(const wxString& id, CommandHandler onCommand, UpdateUIHandler onUpdate);
    bool AddToolbarItem(const wxString& id, CommandHandler onCommand, UpdateUIHandler onUpdate);
    bool AddPopupMenuItem(wxMenu* menu, wxWindow* window, const wxString& id, CommandHandler onCommand,
                          UpdateUIHandler onUpdate);
    bool AddExtToolbarItem(const wxString& id, CommandHandler onCommand, UpdateUIHandler onUpdate);

    static bool GetMenuItemInfo(const wxString& id, SItemInfo& info);
    static bool GetToolItemInfo(const wxString& id, SItemInfo& info) { return GetMenuItemInfo(id, info); }
    static bool ParseMenuItemPath(const wxString& path, wxString& part1, wxString& part2, wxString& part3);
    static bool ParseToolItemPath(const wxString& path, wxString& toolbar, wxString& label);

    // Return the new command id, 0 for no item (a separator, a duplicate), or
    // kNoSubmenu when the submenu title names a plain item.
    int AddMenuItem(const SItemInfo& info, const wxString& part1, const wxString& part2, const wxString& part3);
    int AddMenuItem(const SItemInfo& info, wxMenu* menu, const wxString& part1, const wxString& part2);
    int AddToolItem(const SItemInfo& info, const wxString& toolbar, const wxString& label);
    int AddExtToolItem(const SItemInfo& info, const wxString& tab, const wxString& label);

    void Connect(wxWindow* window, int id, CommandHandler onCommand, UpdateUIHandler onUpdate);
    void Disconnect(wxWindow* window, int id, CommandHandler onCommand, UpdateUIHandler onUpdate);
    void ReportNoSubmenu(const wxString& id, const wxString& path);
    static bool ReadMenuItem(const wxString& id, SItemInfo& info, wxString& part1, wxString& part2,
                             wxString& part3);
    bool Accepted(int command, const wxString& id, const SItemInfo& info);
    // The firing of one extension, kept so that update-UI queries, which
    // come at every idle pass, do not rebuild it.
    const CExtensionPoint& PointOf(const wxString& extensionId);
    wxToolBar* SelectedStripToolbar(wxString& tab) const;

    static constexpr int kNoSubmenu = -1;

    wxFlatNotebook* m_stripNotebook = nullptr;
    std::map<int, wxString> m_commandMap;
    std::map<int, wxString> m_popupMap;
    std::vector<qmToolBar*> m_toolbars;
    std::vector<wxToolBar*> m_stripToolbars;
    std::map<wxString, int> m_tabToolCounts;
    std::map<wxString, wxSpinButton*> m_tabSpinButtons;
    std::map<wxString, std::unique_ptr<std::vector<int>>> m_tabToolIds;
    std::map<wxString, CExtensionPoint> m_points;
};

struct CCoreUIFromPluginsHolder
{
    static CCoreUIFromPlugins& Instance();
};
