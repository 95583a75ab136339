#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/dialog.h>

#include "app/TemplateInfo.h"

class wxButton;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

// The modal "Add New Item" dialog. Plugins fill it with item templates
// (extensions under "quillmere.ui.add_new_item.templates", method
// `register`, asked at every opening); the user picks a template under its
// product and category, types a name and chooses a location; Add makes sure
// the location directory exists and asks the extensions under
// "quillmere.ui.add_new_item.add" (method `onadd` with the template id, the
// name and the location) to create the item, until one answers true.
//
// The dialog ends with wxID_OK only when an extension created the item. When
// all declined, or one failed (its error also goes to the Plugins Output
// view), the user is told and the dialog stays open; without any extension
// to ask, the user is told and the dialog ends with wxID_CANCEL. Cancel ends
// it with wxID_CANCEL. The dialog itself writes nothing but the directories
// it creates.
class CAddNewItemDlg : public wxDialog
{
public:
    CAddNewItemDlg(wxWindow* parent, const wxString& location, wxWindowID id, const wxString& title,
                   const wxPoint& position, const wxSize& size, long style = wxDEFAULT_DIALOG_STYLE);
    ~CAddNewItemDlg() override;

    // The parts of the dialog, for tests.
    wxTreeCtrl* GetCategoryTree() const { return m_tree; }
    wxListCtrl* GetTemplateList() const { return m_list; }
    wxTextCtrl* GetDescriptionField() const { return m_description; }
    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetLocationField() const { return m_location; }
    wxButton* GetAddButton() const { return m_add; }
    wxButton* GetCancelButton() const { return m_cancel; }
    // How many icon files were loaded.
    size_t GetLoadedIconCount() const { return m_iconIndex.size(); }

    // The templates of the registered extensions, in their order.
    void AppendTemplates();
    // Fills the tree with products and their categories and selects the
    // first product.
    void DisplayTemplates();
    // The template's product and category nodes, made when missing.
    void AppendCategory(const CTemplateInfo* info);
    // Lists the template when it is of that product and category.
    void AddTemplate(const CTemplateInfo* info, const std::string& product, const std::string& category);

    virtual void OnTreeSelChanged(wxTreeEvent& event);
    virtual void OnListItemSelected(wxListEvent& event);
    virtual void OnBrowseLocation(wxCommandEvent& event);
    virtual void OnAddNewItem(wxCommandEvent& event);
    virtual void OnCancel(wxCommandEvent& event);

private:
    void CreateControls(const wxString& location);
    void Connect();
    void Disconnect();
    void SelectNode(const wxTreeItemId& item);
    void ShowCategory(const wxTreeItemId& item);
    void SelectFirstTemplate();
    void ShowDescriptionOf(long item);
    int ImageOf(const std::string& iconPath);
    bool MakeLocation(const wxString& location);
    std::string SelectedTemplateId();
    void CreateItem(const std::string& templateId);
    // Ends the modal loop with the code; a dialog shown without one (tests)
    // keeps the code and hides.
    void Finish(int code);

    wxTreeCtrl* m_tree = nullptr;
    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_location = nullptr;
    wxButton* m_browse = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_cancel = nullptr;
    wxImageList* m_images = nullptr;  // owned by the template list
    std::vector<std::unique_ptr<CTemplateInfo>> m_templates;
    // Icon path -> image position, or -1 for an icon that could not be
    // loaded: each path is tried once per dialog.
    std::map<std::string, int> m_iconIndex;
    // The id copies the list items point to; they go with the list's items.
    std::vector<std::unique_ptr<std::string>> m_itemIds;
    bool m_movingSelection = false;
};
