#pragma once

#include <wx/dnd.h>

class CScintillaView;

// What is dropped on an editor's text: files open in tabs of their own,
// as they do when dropped anywhere else on the frame; text is dropped into
// the document at the pointer, moved or copied, as the control itself does
// (the control shows where it will land while the pointer moves). The files
// go to the editor manager that made the view.
class CEditorDropTarget : public wxDropTarget
{
public:
    explicit CEditorDropTarget(CScintillaView& view);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    bool OffersFiles();

    CScintillaView& m_control;
    wxFileDataObject* m_files;  // owned by the composite data object
    wxTextDataObject* m_text;   // owned by the composite data object
};
