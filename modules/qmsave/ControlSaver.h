#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

extern "C" {
#include <lua.h>
}

#include "platform/FileReplace.h"

// Writes the text of an editing view to its file in one C call, so that no
// Lua code runs between the first byte and the commit: a plugin's call
// budget cannot end a save half-way, and the replacement is committed or
// discarded here on every path (no temporary file is left behind).
//
// The view is reached through its own Lua methods, as the filler reaches
// its control (ControlFiller.h): GetBytes(from, to) gives the bytes the
// control holds between two positions, SendMsg(message, wParam, lParam) its
// length and the line of a position. The module links neither the program
// nor the toolkit, and a table that answers both will do (in tests). Every
// call into Lua is a protected one whose arguments are numbers, made with
// the functions the caller pushed before any file was opened, so an error
// (the view's, a finaliser's, the interpreter's memory) never unwinds
// through the frames that hold the file.
//
// The steps, in order:
//   1. the view's length;
//   2. Latin-1 only: the whole text is read through, piece by piece, and
//      checked: a character Latin-1 cannot hold (beyond U+00FF, or bytes
//      that are no UTF-8 character) refuses the save with its line before
//      the file is opened, and the length of the Latin-1 text is counted;
//   3. the file is opened for replacement (FileReplace.h), in one step or
//      in place;
//   4. room for the whole new text is reserved, so a full disk fails
//      before anything is written;
//   5. the mark of "UTF-8 BOM", then the text in pieces of kPiece bytes,
//      each read from the view, converted for Latin-1 and written, and the
//      progress point told after each;
//   6. the length is asked again, and the file is committed; in one step,
//      the program is asked first whether the file may still be replaced
//      (platform/ReplaceCheck.h; in place, before its first change).
//
// A text that changed between the check and the write (a finaliser that a
// step of the collector ran may edit the view) is never committed: a piece
// that no longer converts whole, or a length that moved, refuses the save
// ("the document changed while it was saved"), and the replacement is
// discarded.
//
// The program's answer keeps the file another program changed since the
// save began ("the file changed on disk while it was saved", kind
// "changed": the user was asked and kept it), or says the text changed
// while the user was asked, which refuses the save as any change of it
// does. A check that failed (the program's judge threw, or a door a script
// put in its place raised or gave no answer of the door's) keeps the file
// too, and the reason says so, with no kind: it is told as any failed save
// is. Without the program (no door in the registry) the file is replaced.
//
// A save that is done knows the version of the file it put in place
// (Written, CFileReplace::Written), which the caller tells the program.
//
// A refusal gives a reason in the suite's words and, where the user has a
// way out or was asked already, its kind: "latin1" (the text can be saved as
// UTF-8), "folder" (the file may be written in place) or "changed". The
// reason says whether the file is left as it was or, in place, now partly
// written.
class CControlSaver
{
public:
    enum class EEncoding
    {
        Utf8,
        Utf8Bom,
        Latin1
    };

    enum class EOutcome
    {
        Saved,
        Refused,     // Reason() and Kind() say why
        ViewFailed   // the Lua error of the view (or of reading it) is on the stack, to be raised
    };

    // The stack indexes of the view, its GetBytes and SendMsg methods, of
    // the two C functions the module gives it (see qmsave.cpp): one that
    // calls GetBytes and checks its answer, one that steps the collector;
    // of the path as given, and of what the registry holds at the program's
    // door (platform/ReplaceCheck.h).
    struct SLuaSlots
    {
        int view;
        int getBytes;
        int sendMsg;
        int fetch;
        int collect;
        int path;
        int door;
    };

    // Bytes read from the view at a time: large enough that the calls cost
    // nothing beside the writing, small beside any document worth the name.
    static constexpr std::size_t kPiece = 4 * 1024 * 1024;

    CControlSaver(lua_State* L, const SLuaSlots& slots);

    // Called after each piece with the bytes written so far and the whole
    // file's; does nothing until someone shows it.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Raises nothing: a Lua error must not unwind through the frames that
    // hold the file.
    EOutcome Save(const std::string& path, EEncoding encoding, EReplaceMode mode);

    const std::string& Reason() const { return m_reason; }
    // "latin1", "folder", "changed", or null.
    const char* Kind() const { return m_kind; }
    // After ViewFailed in place: the file holds part of the new text.
    bool PartlyWritten() const { return m_partlyWritten; }
    // After Saved: the version of the file put in place.
    const SKnownVersion& Written() const { return m_written; }

private:
    struct SPiece
    {
        const char* bytes = nullptr;
        std::size_t length = 0;   // whole characters only, for Latin-1
    };

    long Send(int message, long wParam);
    SPiece Fetch(std::int64_t from, std::int64_t to, bool wholeCharacters);
    void Collect(std::size_t bytes);
    bool MayReplace();
    bool CheckLatin1(std::int64_t length, std::uint64_t& converted);
    SReplaceOutcome Replace(const std::string& path, EReplaceMode mode, std::int64_t length, EEncoding encoding,
                            std::uint64_t total);
    bool WriteText(CFileReplace& replace, std::int64_t length, EEncoding encoding, std::uint64_t total);
    void Refuse(const SReplaceOutcome& outcome);

    lua_State* m_L;
    SLuaSlots m_slots;
    int m_top;
    Progress m_progress = [](std::uint64_t, std::uint64_t) {};
    std::string m_converted;
    std::string m_reason;
    const char* m_kind = nullptr;
    bool m_partlyWritten = false;
    bool m_changed = false;
    // Why the program's check before the replacement failed, if it did.
    std::string m_checkFailed;
    SKnownVersion m_written;
};
