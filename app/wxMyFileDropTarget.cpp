/*
 * Opens dropped files one by one through the frame's editor manager; without a frame the drop is
 * refused.
 */
#include "app/wxMyFileDropTarget.h"

#include "app/MainFrm.h"

wxMyFileDropTarget::~wxMyFileDropTarget() = default;

bool wxMyFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (!m_frame)
        return false;
    for (const wxString& file : files)
        m_frame->GetEditorManager()->Open(file);
    return true;
}
