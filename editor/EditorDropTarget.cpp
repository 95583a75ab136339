/*
 * Routes drags by format: files get a copy cursor here and open in tabs on the drop, while text
 * goes to the Scintilla control, which tracks the landing place and inserts it.
 */
#include "editor/EditorDropTarget.h"

#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"

CEditorDropTarget::CEditorDropTarget(CScintillaView& view)
    : m_control(view), m_files(new wxFileDataObject), m_text(new wxTextDataObject)
{
    auto* offered = new wxDataObjectComposite;
    // Files first: a file manager offers a file's name as text too, and the
    // user means the file.
    offered->Add(m_files, true);
    offered->Add(m_text);
    // SetDataObject takes ownership of the composite, which keeps both member pointers valid.
    SetDataObject(offered);
}

bool CEditorDropTarget::OffersFiles()
{
    return GetMatchingPair() == wxDataFormat(wxDF_FILENAME);
}

wxDragResult CEditorDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OffersFiles() ? wxDragCopy : m_control.DoDragEnter(x, y, def);
}

wxDragResult CEditorDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    return OffersFiles() ? wxDragCopy : m_control.DoDragOver(x, y, def);
}

void CEditorDropTarget::OnLeave()
{
    m_control.DoDragLeave();
}

wxDragResult CEditorDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    if (!GetData())
        return wxDragNone;
    auto* offered = static_cast<wxDataObjectComposite*>(GetDataObject());
    if (offered->GetReceivedFormat() == wxDataFormat(wxDF_FILENAME))
    {
        // The control's own drop handler is skipped for files, so its drag feedback is ended here.
        m_control.DoDragLeave();
        CEditorManager* editors = m_control.GetEditors();
        if (!editors)
            return wxDragNone;
        for (const wxString& file : m_files->GetFilenames())
            editors->Open(file);
        return wxDragCopy;
    }
    // Refused text must report wxDragNone: with a move reported, the source could delete its
    // original.
    return m_control.DoDropText(x, y, m_text->GetText()) ? def : wxDragNone;
}
