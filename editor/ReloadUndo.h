#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <wx/bitmap.h>

#include "editor/ViewPlace.h"

class CInputDuringLoad;
class CScintillaView;
class wxPaintEvent;
class wxScintillaEvent;

// The undo or the redo of a reload's step, as its marks tell it
// (platform/ReloadMark.h). The step replaces the whole text, and the
// component tells each of its parts with the text it moves, which the
// toolkit converts whole to a wide string, listened to or not: for a large
// file, seconds and several times the text's size in memory. So from the
// step's first mark on, the view hears only the marks:
//
//   1. the first mark: notifications stop but for the marks, the work
//      begins as one that cannot be stopped (platform/WorkProgress.h: the
//      status line names it, an undo or a redo, shows its progress and
//      paints), what the user gives meanwhile is taken as during a load
//      (editor/InputDuringLoad.h), and the view goes on showing what it
//      showed until the step is done: a text half put back is never shown;
//   2. each piece's mark (the old text's pieces and the new one's, each an
//      action of the component): the progress moves, and what came is
//      taken; the mark met with the control empty gives it room for the
//      text to come;
//   3. the last mark: the view takes the encoding and line ends of the side
//      it came to, the rest of what came is taken, notifications resume,
//      and listeners hear once that the text changed (a notification of the
//      whole text inserted, without its text, with the lines added; and
//      line_added and the Symbol view once, whatever the line count, as for
//      the reload); once the component's undo has returned (it places the
//      caret at the end of what it put back), the caret and the view go
//      back to the place they had as the step began, as after the reload
//      (editor/ViewPlace.h): as the key that asked for the undo ends, as a
//      key or click comes, or else from the loop; from the loop, the view
//      is painted, and a tab the user closed meanwhile closes (asking
//      first, as any close does).
//
// A step half made (a reload that failed and undid itself) has no first
// mark: it is heard as any undo is; one with a first mark and no last
// (marks a script made) ends with the undo or redo's last part.
class CReloadUndo
{
public:
    explicit CReloadUndo(CScintillaView& view);
    ~CReloadUndo();
    CReloadUndo(const CReloadUndo&) = delete;
    CReloadUndo& operator=(const CReloadUndo&) = delete;

    // Takes the notification of a reload's mark; false for any other.
    bool Hear(const wxScintillaEvent& event);
    bool Running() const { return m_running; }
    // Once the undo or redo is done, the user's place goes back, if it has
    // not yet: the view asks before and after each key or click it handles,
    // so that neither the key that asked for the undo nor one that follows
    // before the loop puts it back finds the caret where the component's
    // undo left it.
    void PutThePlaceBack();

private:
    void Begin(int token, bool redo);
    void Moved(int token);
    void HoldForTest();
    void HoldTheView();
    void PaintHeld(wxPaintEvent& event);
    void LetTheViewGo();
    void End(int token, bool redo);
    void Tell();

    CScintillaView& m_view;
    std::unique_ptr<CInputDuringLoad> m_input;
    bool m_running = false;
    bool m_redo = false;
    int m_mask = 0;
    int m_linesBefore = 0;
    std::uint64_t m_done = 0;
    std::uint64_t m_total = 0;
    // The length of the text the step comes to.
    std::uint64_t m_coming = 0;
    // What the view showed as the step began, which it paints while held,
    // once for each step begun and not yet let go.
    wxBitmap m_shown;
    int m_viewHeld = 0;
    // Where the user was as the first step not yet put back began.
    std::optional<CViewPlace> m_place;
};
