#pragma once

#include <wx/panel.h>

class wxToolBar;
class CChoiceBook;
class CProjectView;
class CFilelistView;

// The Solution page of the Workspace pane: the project tree and the file list
// stacked in a book whose own choice control is hidden; the two choices of the
// toolbar above it (CChoiceToolBar) are the only switch. The selectors keep
// the tools in step with the page.
class CSolutionView : public wxPanel
{
public:
    CSolutionView(wxWindow* parent, const wxString& caption, wxWindowID id);

    const wxString& GetCaption() const { return m_caption; }
    CProjectView* GetProjectView() const { return m_projectView; }
    CFilelistView* GetFilelistView() const { return m_filelistView; }
    wxToolBar* GetToolBar() const { return m_toolbar; }
    CChoiceBook* GetBook() const { return m_book; }

    void SelectProjectView();
    void SelectFilelistView();

    // The tools' ids, shared by every solution view.
    static const int nTreeView;
    static const int nListView;

private:
    void CreateToolBar();
    void ShowFilelist();
    void OnTool(wxCommandEvent& event);

    CChoiceBook* m_book = nullptr;
    CProjectView* m_projectView = nullptr;
    CFilelistView* m_filelistView = nullptr;
    wxToolBar* m_toolbar = nullptr;
    wxString m_caption;

    wxDECLARE_EVENT_TABLE();
};
