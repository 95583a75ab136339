#include "modules/qmsave/ControlFiller.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
}

#include "modules/qmsave/ProgressReport.h"
#include "modules/qmsave/TextFileStream.h"
#include "platform/ReloadMark.h"
#include "platform/TestHold.h"

namespace
{
// The editing component's message numbers (its interface is fixed).
enum : int
{
    SCI_CLEARALL = 2004,
    SCI_GETLENGTH = 2006,
    SCI_SETUNDOCOLLECTION = 2012,
    SCI_SETSAVEPOINT = 2014,
    SCI_GETEOLMODE = 2030,
    SCI_SETEOLMODE = 2031,
    SCI_BEGINUNDOACTION = 2078,
    SCI_ENDUNDOACTION = 2079,
    SCI_UNDO = 2176,
    SCI_GETREADONLY = 2140,
    SCI_SETREADONLY = 2171,
    SCI_EMPTYUNDOBUFFER = 2175,
    SCI_APPENDTEXT = 2282,
    SCI_SETMODEVENTMASK = 2359,
    SC_MOD_BEFOREDELETE = 0x800,
    SCI_GETMODEVENTMASK = 2378,
    SCI_POSITIONBEFORE = 2417,
    SCI_ALLOCATE = 2446,
    SCI_ADDUNDOACTION = 2560,
    SCI_DELETERANGE = 2645
};

// A message that raised: its error is on the stack.
struct SControlError
{
};

// The program asked the load to stop.
struct SStopped
{
};

// Tells the program how far the file has been read, and stops where its
// answer asks.
void TellRead(CProgressReport& progress, const CTextFileStream& text, std::uint64_t& told)
{
    progress.Advance(text.BytesReadInAll() - told);
    told = text.BytesReadInAll();
    if (progress.StopAsked())
        throw SStopped();
}
}

CControlFiller::CControlFiller(lua_State* L, int control, const char* path)
    : m_L(L), m_control(lua_gettop(L) + 1), m_path(path)
{
    lua_pushvalue(L, control);
    lua_getfield(L, -1, "SendMsg");
    m_method = lua_gettop(L);
}

long CControlFiller::RoomFor(std::size_t length)
{
    const std::size_t room = length + length / 8 + kLastPiece;
    return static_cast<long>(std::min<std::size_t>(room, INT_MAX));
}

void CControlFiller::Call(int arguments)
{
    if (lua_pcall(m_L, arguments, 1, 0) != 0)
        throw SControlError();
}

long CControlFiller::Send(int message, long wParam, long lParam)
{
    lua_pushvalue(m_L, m_method);
    lua_pushvalue(m_L, m_control);
    lua_pushinteger(m_L, message);
    lua_pushnumber(m_L, static_cast<lua_Number>(wParam));
    lua_pushnumber(m_L, static_cast<lua_Number>(lParam));
    Call(4);
    const long answer = static_cast<long>(lua_tonumber(m_L, -1));
    lua_pop(m_L, 1);
    return answer;
}

void CControlFiller::Allocate(long bytes)
{
    lua_pushvalue(m_L, m_method);
    lua_pushvalue(m_L, m_control);
    lua_pushinteger(m_L, SCI_ALLOCATE);
    lua_pushnumber(m_L, static_cast<lua_Number>(bytes));
    lua_pushstring(m_L, m_path);
    Call(4);
    lua_pop(m_L, 1);
}

void CControlFiller::Append(const char* bytes, std::size_t length)
{
    if (length == 0)
        return;
    lua_pushvalue(m_L, m_method);
    lua_pushvalue(m_L, m_control);
    lua_pushinteger(m_L, SCI_APPENDTEXT);
    lua_pushnumber(m_L, static_cast<lua_Number>(length));
    lua_pushlstring(m_L, bytes, length);
    Call(4);
    lua_pop(m_L, 1);
    // The interpreter's collector takes a step of the same size after any
    // allocation, however large: left alone, the pieces would pile up as
    // garbage to the size of the whole text before a cycle ends. A step as
    // large as the piece keeps pace with them.
    lua_gc(m_L, LUA_GCSTEP, static_cast<int>(length / 1024));
}

// Best effort: the control may be what failed. The error is on the stack.
// A reload's old text comes back by undoing the unfinished step; a first
// load leaves nothing.
void CControlFiller::Restore()
{
    const int top = lua_gettop(m_L);
    auto quietly = [this](int message, long wParam) {
        lua_pushvalue(m_L, m_method);
        lua_pushvalue(m_L, m_control);
        lua_pushinteger(m_L, message);
        lua_pushnumber(m_L, static_cast<lua_Number>(wParam));
        lua_pushnumber(m_L, 0);
        if (lua_pcall(m_L, 4, 0, 0) != 0)
            lua_pop(m_L, 1);
    };
    if (m_mask >= 0)
        quietly(SCI_SETMODEVENTMASK, m_mask);
    if (m_undoChanged && m_undoable)
    {
        quietly(SCI_ENDUNDOACTION, 0);
        if (m_cleared)
            quietly(SCI_UNDO, 0);
    }
    else if (m_undoChanged)
    {
        quietly(SCI_CLEARALL, 0);
        quietly(SCI_SETUNDOCOLLECTION, 1);
        quietly(SCI_EMPTYUNDOBUFFER, 0);
    }
    if (m_readOnly)
        quietly(SCI_SETREADONLY, 1);
    lua_settop(m_L, top);
}

// The control frees the room of a text cleared whole: without it again, the
// text handed over anew would grow its buffers step by step, each step a
// copy of all of it. The progress goes on over the reading again, which
// the work now holds besides the file.
void CControlFiller::StartAgain(const CTextFileStream& text, CProgressReport& progress, long room)
{
    Send(SCI_CLEARALL, 0, 0);
    Allocate(room);
    progress.Grow(text.BytesRead());
}

CControlFiller::EOutcome CControlFiller::Fill(CTextFileStream& text, bool undoable, const char* was)
{
    m_was = was;
    const int top = lua_gettop(m_L);
    try
    {
        SendAll(text, undoable);
        lua_settop(m_L, top);
        return EOutcome::Filled;
    }
    catch (const CTextFileStream::SRefused&)
    {
        lua_settop(m_L, top);
        Restore();
        lua_settop(m_L, top);
        return EOutcome::Refused;
    }
    catch (const SStopped&)
    {
        lua_settop(m_L, top);
        Restore();
        lua_settop(m_L, top);
        return EOutcome::Stopped;
    }
    catch (const SControlError&)
    {
        // The error stays on top, above what Restore leaves as it found it.
        Restore();
        lua_settop(m_L, top + 1);
        return EOutcome::ControlFailed;
    }
    catch (const std::exception& error)
    {
        m_readError = error.what();
        lua_settop(m_L, top);
        Restore();
        lua_settop(m_L, top);
        return EOutcome::ReadFailed;
    }
}

void CControlFiller::SendAll(CTextFileStream& text, bool undoable)
{
    if (undoable)
        SendStaged(text);
    else
        SendStreamed(text);
}

// The control stops hearing but that its old text is about to go, and
// stops collecting (or begins the step to undo) while the text goes in.
void CControlFiller::Begin(bool undoable, int startMark)
{
    m_readOnly = Send(SCI_GETREADONLY, 0, 0) != 0;
    Send(SCI_SETREADONLY, 0, 0);
    m_undoable = undoable;
    Send(undoable ? SCI_BEGINUNDOACTION : SCI_SETUNDOCOLLECTION, 0, 0);
    m_undoChanged = true;
    if (startMark)
        Send(SCI_ADDUNDOACTION, startMark, 0);
    m_mask = Send(SCI_GETMODEVENTMASK, 0, 0);
    Send(SCI_SETMODEVENTMASK, m_mask & SC_MOD_BEFOREDELETE, 0);
}

// The old text goes (the control also forgets its folds, annotations,
// margin texts, selection and top line), and the control stops hearing.
void CControlFiller::Clear()
{
    Send(SCI_CLEARALL, 0, 0);
    m_cleared = true;
    Send(SCI_SETMODEVENTMASK, 0, 0);
}

// A reload's old text goes in pieces from its end, each piece one action of
// the step followed by its mark: the component puts an action back whole,
// so the undo gives the text back piece by piece, heard (and its progress
// shown, and the user's input answered) after each, where one action would
// hold the program for seconds with a large file. A piece ends at a
// character's start (a line end's two bytes stay together). Taken from the
// end, no piece moves the text after it; the last empties the control, and
// is marked even when the text was already empty.
void CControlFiller::ClearInPieces(CProgressReport& progress, std::uint64_t& told)
{
    const long piece = static_cast<long>(kClearPiece);
    long end = Send(SCI_GETLENGTH, 0, 0);
    do
    {
        long from = end > piece ? Send(SCI_POSITIONBEFORE, end - piece + 1, 0) : 0;
        if (from <= 0 || from >= end)
            from = 0;
        if (end > from)
            Send(SCI_DELETERANGE, from, end - from);
        m_cleared = true;
        Send(SCI_ADDUNDOACTION,
             ReloadMark::Moved(ReloadMark::EKind::Cleared, static_cast<std::uint64_t>(end - from)), 0);
        progress.Advance(static_cast<std::uint64_t>(end - from));
        told += static_cast<std::uint64_t>(end - from);
        end = from;
    } while (end > 0);
    Clear();
}

// The last piece goes in heard; the control is then as it was but for its
// text, a step to undo where asked, its line ends and its save point.
void CControlFiller::End(CTextFileStream& text, const CTextFileStream::SPiece& last, int endMark)
{
    Send(SCI_SETMODEVENTMASK, m_mask, 0);
    m_mask = -1;
    Append(last.bytes, last.length);
    if (endMark)
        Send(SCI_ADDUNDOACTION, endMark, 0);
    if (m_undoable)
        Send(SCI_ENDUNDOACTION, 0, 0);
    else
    {
        Send(SCI_SETUNDOCOLLECTION, 1, 0);
        Send(SCI_EMPTYUNDOBUFFER, 0, 0);
    }
    m_undoChanged = false;
    Send(SCI_SETEOLMODE, text.Result().eol, 0);
    Send(SCI_SETSAVEPOINT, 0, 0);
    if (m_readOnly)
        Send(SCI_SETREADONLY, 1, 0);
}

// A first load has no text or history to keep: the pieces go into the
// control as they are read, and a late refusal leaves it empty.
void CControlFiller::SendStreamed(CTextFileStream& text)
{
    using EPiece = CTextFileStream::EPiece;
    CTextFileStream::SPiece piece;
    bool fromStart = false;
    EPiece kind = text.Next(piece, fromStart);
    Begin(false);
    Clear();
    const long room = RoomFor(static_cast<std::size_t>(text.FileBytes()));
    Allocate(room);
    CProgressReport progress(m_L, SWorkStep::EWork::Loading, m_path, text.FileBytes());
    CTestHold hold(m_path);
    std::uint64_t told = 0;
    bool again = false;
    while (kind == EPiece::Body)
    {
        if (progress.StopAsked())
            throw SStopped();
        if (fromStart)
        {
            StartAgain(text, progress, room);
            again = true;
        }
        Append(piece.bytes, piece.length);
        TellRead(progress, text, told);
        hold.At(again ? CTestHold::EStage::Again : CTestHold::EStage::Read, progress);
        if (progress.StopAsked())
            throw SStopped();
        kind = text.Next(piece, fromStart);
    }
    if (fromStart)
        StartAgain(text, progress, room);
    text.Finish();
    // A Latin-1 text grows as it is converted; only one left with little
    // room is given more: the control reallocates its text and its styles
    // whole, twice the memory of the text for a moment.
    const auto bytes = static_cast<std::size_t>(text.TextBytes());
    if (bytes + bytes / kLeastRoomShare > static_cast<std::size_t>(room))
        Allocate(RoomFor(bytes));
    End(text, piece);
}

// A reload replaces a text the user may have edited, with steps to undo and
// to redo and a save point: the file is read whole and checked before the
// control is touched, so that a refusal its last piece finds leaves all of
// that as it was (undoing a step half made would lose the steps to redo).
// The text waits in its pieces, each let go once it is in the control: one
// more copy of the new text, beside the old one the step keeps to undo, at
// most until the first piece goes in. The progress told covers the reading,
// the old text going and the new one coming; the second half, which is not
// stopped, tells so from its start, before the old text goes.
void CControlFiller::SendStaged(CTextFileStream& text)
{
    using EPiece = CTextFileStream::EPiece;
    const std::uint64_t fileBytes = text.FileBytes();
    const std::uint64_t oldLength = static_cast<std::uint64_t>(Send(SCI_GETLENGTH, 0, 0));
    CProgressReport progress(m_L, SWorkStep::EWork::Loading, m_path, 2 * fileBytes + oldLength);
    CTestHold hold(m_path);
    std::vector<std::string> pieces;
    CTextFileStream::SPiece piece;
    bool fromStart = false;
    std::uint64_t told = 0;
    // Stopped while it reads, the reload has touched nothing.
    for (EPiece kind = EPiece::Body; kind == EPiece::Body;)
    {
        kind = text.Next(piece, fromStart);
        if (fromStart)
        {
            pieces.clear();
            progress.Grow(text.BytesRead());
        }
        if (kind == EPiece::Body)
            pieces.emplace_back(piece.bytes, piece.length);
        TellRead(progress, text, told);
        hold.At(CTestHold::EStage::Read, progress);
        if (progress.StopAsked())
            throw SStopped();
    }
    text.Finish();
    const std::uint64_t textBytes = text.TextBytes();
    progress.CannotStopNow();
    const int lineEndsBefore = static_cast<int>(Send(SCI_GETEOLMODE, 0, 0));
    const auto bound = [&](ReloadMark::EKind kind, std::uint64_t leadsTo) {
        return ReloadMark::Bound(kind, m_was, text.Result().encoding, lineEndsBefore, text.Result().eol, leadsTo);
    };
    Begin(true, bound(ReloadMark::EKind::Start, textBytes));
    ClearInPieces(progress, told);
    Allocate(RoomFor(static_cast<std::size_t>(std::max(fileBytes, textBytes))));
    const std::uint64_t filled = told;
    std::uint64_t handed = 0;
    for (std::string& staged : pieces)
    {
        Append(staged.data(), staged.size());
        Send(SCI_ADDUNDOACTION, ReloadMark::Moved(ReloadMark::EKind::Piece, staged.size()), 0);
        handed += staged.size();
        std::string().swap(staged);
        const std::uint64_t done = filled + (textBytes ? fileBytes * handed / textBytes : 0);
        progress.Advance(done - told);
        told = done;
        hold.At(CTestHold::EStage::Fill, progress);
    }
    End(text, piece, bound(ReloadMark::EKind::End, oldLength));
}
