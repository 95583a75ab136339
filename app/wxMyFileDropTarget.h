#pragma once

#include <wx/dnd.h>

class CMainFrm;

// Opens the files dropped on the frame or on the editor notebook.
class wxMyFileDropTarget : public wxFileDropTarget
{
public:
    explicit wxMyFileDropTarget(CMainFrm* frame) : m_frame(frame) {}
    ~wxMyFileDropTarget() override;

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    CMainFrm* m_frame;
};
