#pragma once

#include <wx/panel.h>

class CProjectView;
class CFilelistView;

// The solution page: switches between the project tree and the file list.
class CSolutionView : public wxPanel
{
public:
    explicit CSolutionView(wxWindow* parent);

    CProjectView* GetProjectView() const { return m_project; }
    CFilelistView* GetFilelistView() const { return m_filelist; }
    void ShowProjectView();
    void ShowFilelistView();

private:
    void ShowOnly(wxWindow* view);

    CProjectView* m_project;
    CFilelistView* m_filelist;
};
