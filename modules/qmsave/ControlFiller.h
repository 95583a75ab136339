#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/qmsave/TextFileStream.h"

extern "C" {
#include <lua.h>
}

// Hands a whole text to an editing control in one C call, through the
// control's own Lua method SendMsg(message, wParam, lParam), lParam a number
// or (for the allocation) a string: the module links neither the program
// nor the toolkit, and any control a script holds (or a table that answers
// SendMsg, in tests) will do.
//
// The messages, in order:
//   1. the control is made writable (read-only again at the end);
//   2. undoable: one undo action begins, marked as a reload's with the
//      encodings and line ends before and after it (platform/ReloadMark.h:
//      a mark also follows each piece and the last one, so that the undo
//      and redo of the step can be heard without its text and show their
//      progress);
//      otherwise undo collection stops;
//   3. modification notifications stop but for the notice that text is
//      about to go, and the old text is cleared: listeners hear that it
//      goes, not the notice that it went, which carries the whole of it
//      (the toolkit converts that text whole, listened to or not: seconds
//      and several times its size for a large reload); a reload's goes in
//      pieces from its end, each marked, so that its undo puts it back
//      piece by piece;
//   4. notifications stop wholly, and room is allocated for the file
//      and an eighth more, so that the first edits need no reallocation
//      (the file's path goes with the size: the control allows a script an
//      allocation beyond its cap only as far as the file named needs);
//   5. the body of the text is appended, piece by piece, each piece
//      collected by the interpreter before the next is made, so that the
//      load holds the control's copy and not a second one in garbage; a
//      first load appends each piece as the file is read and checked (a
//      text found to be Latin-1 after UTF-8 characters went in is cleared,
//      given its room again and appended again from its start, the progress
//      going on over the second reading), a reload once the whole file is
//      read and checked;
//   6. once the last piece is read and the file found unchanged,
//      notifications resume (with more room first where a Latin-1 text
//      left less than a sixteenth of itself for edits) and the last piece
//      is appended: listeners hear once that the text came, and each piece
//      is cheap to report;
//   7. the undo action ends, or collection resumes on an empty history;
//   8. the line-end mode is set and the save point taken.
//
// The control is not touched until the first piece is read and checked: a
// small file that is refused leaves it as it was, and so does any reload
// that is refused, whatever piece refuses it: its text, its save point and
// the steps to undo and to redo stay as they were. The program is told how
// far the file has been read after each piece (ProgressReport.h), so that
// it can show a long load from its start.
//
// No Lua code runs between the messages, so a plugin's call budget cannot end
// the load half-way (listeners the control calls run in calls of their own).
// The program can: its answer to a step asks the load to stop (a request to
// end came, or the user closed the tab, and neither must wait for the rest of
// the file), which it does before the next piece; a reload stops only while
// it reads, before it has touched the control, and from then on tells each
// step as one that cannot be stopped (ProgressReport.h), from before its old
// text goes. When a message raises an error, or a later piece of a first load
// refuses the file or finds it changed, or the load is stopped, the control's
// writability, notifications and undo state are put back as they were, a
// first load's text is cleared and a reload's old text brought back (by
// undoing the unfinished step).
class CProgressReport;

class CControlFiller
{
public:
    // The control at stack index `control`, to be filled from the file at path.
    CControlFiller(lua_State* L, int control, const char* path);

    enum class EOutcome
    {
        Filled,
        ControlFailed, // the control's error is on the stack, to be raised
        Refused,       // a piece refused the file: the stream's result says why
        ReadFailed,    // the file changed or failed while it was read
        Stopped        // the program asked the load to stop
    };

    // Replaces the control's text with the stream's. Raises nothing: a
    // Lua error must not unwind through the frames that hold the stream.
    // `was` names the encoding of the text an undoable fill replaces (null
    // where unknown), which Undo gives back.
    EOutcome Fill(CTextFileStream& text, bool undoable, const char* was = nullptr);
    // Why the file could not be read, after ReadFailed.
    const std::string& ReadError() const { return m_readError; }

    // The piece appended with notifications on.
    static constexpr std::size_t kLastPiece = 64 * 1024;
    // The pieces a reload takes its old text out in.
    static constexpr std::size_t kClearPiece = CTextFileStream::kPiece;
    // Room for edits after a text of this many bytes.
    static long RoomFor(std::size_t length);
    // A text converted beyond its file's room is given more when less than
    // this share of it (1/n) is left for edits.
    static constexpr std::size_t kLeastRoomShare = 16;

private:
    long Send(int message, long wParam, long lParam);
    void Allocate(long bytes);
    void Append(const char* bytes, std::size_t length);
    void Call(int arguments);
    void SendAll(CTextFileStream& text, bool undoable);
    void SendStreamed(CTextFileStream& text);
    void SendStaged(CTextFileStream& text);
    // A reload's step carries marks at its start, after each piece of the
    // old text taken out and of the new one put in, and at its end
    // (platform/ReloadMark.h); 0 for none.
    void Begin(bool undoable, int startMark = 0);
    void Clear();
    void ClearInPieces(CProgressReport& progress, std::uint64_t& told);
    void End(CTextFileStream& text, const CTextFileStream::SPiece& last, int endMark = 0);
    // A text found Latin-1 after UTF-8 characters went in is handed over
    // again from its start: the control is cleared and given its room
    // again, and the progress grows by what is read again.
    void StartAgain(const CTextFileStream& text, CProgressReport& progress, long room);
    // Puts the control back as a refused load leaves it, from whatever
    // message the fill got to: what the fill changed is undone, a first
    // load's text cleared. A reload refused before its text went in had
    // touched nothing.
    void Restore();

    lua_State* m_L;
    int m_control;
    const char* m_path;
    const char* m_was = nullptr;
    int m_method = 0;
    // What is to be put back if a message fails.
    bool m_readOnly = false;
    bool m_undoable = false;
    bool m_undoChanged = false;
    bool m_cleared = false;
    long m_mask = -1;
    std::string m_readError;
};
