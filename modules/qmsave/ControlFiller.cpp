#include "modules/qmsave/ControlFiller.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <lauxlib.h>
}

namespace
{
// The editing component's message numbers (its interface is fixed).
enum : int
{
    SCI_CLEARALL = 2004,
    SCI_SETUNDOCOLLECTION = 2012,
    SCI_SETSAVEPOINT = 2014,
    SCI_SETEOLMODE = 2031,
    SCI_BEGINUNDOACTION = 2078,
    SCI_ENDUNDOACTION = 2079,
    SCI_UNDO = 2176,
    SCI_GETREADONLY = 2140,
    SCI_SETREADONLY = 2171,
    SCI_EMPTYUNDOBUFFER = 2175,
    SCI_APPENDTEXT = 2282,
    SCI_SETMODEVENTMASK = 2359,
    SCI_GETMODEVENTMASK = 2378,
    SCI_ALLOCATE = 2446
};

// A piece must not start inside a character: the listener would be handed
// half of one.
std::size_t CharacterStart(const char* text, std::size_t length, std::size_t at)
{
    while (at > 0 && at < length && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}
}

CControlFiller::CControlFiller(lua_State* L, int control) : m_L(L), m_control(lua_gettop(L) + 1)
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
    {
        m_failed = true;
        Raise();
    }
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

long CControlFiller::SendText(int message, long count, int textIndex)
{
    lua_pushvalue(m_L, m_method);
    lua_pushvalue(m_L, m_control);
    lua_pushinteger(m_L, message);
    lua_pushnumber(m_L, static_cast<lua_Number>(count));
    lua_pushvalue(m_L, textIndex);
    Call(4);
    const long answer = static_cast<long>(lua_tonumber(m_L, -1));
    lua_pop(m_L, 1);
    return answer;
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

void CControlFiller::Raise()
{
    Restore();
    lua_error(m_L);
    __builtin_unreachable();
}

void CControlFiller::Fill(int textIndex, bool undoable, int eolMode)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(m_L, textIndex, &length);
    const std::size_t split = CharacterStart(text, length, length - std::min(length, kLastPiece));
    lua_pushvalue(m_L, textIndex);
    const int whole = lua_gettop(m_L);
    lua_pushlstring(m_L, text + split, length - split);
    const int last = lua_gettop(m_L);

    m_readOnly = Send(SCI_GETREADONLY, 0, 0) != 0;
    Send(SCI_SETREADONLY, 0, 0);
    m_undoable = undoable;
    Send(undoable ? SCI_BEGINUNDOACTION : SCI_SETUNDOCOLLECTION, 0, 0);
    m_undoChanged = true;
    Send(SCI_CLEARALL, 0, 0);
    m_cleared = true;
    m_mask = Send(SCI_GETMODEVENTMASK, 0, 0);
    Send(SCI_SETMODEVENTMASK, 0, 0);
    Send(SCI_ALLOCATE, RoomFor(length), 0);
    if (split > 0)
        SendText(SCI_APPENDTEXT, static_cast<long>(split), whole);
    Send(SCI_SETMODEVENTMASK, m_mask, 0);
    m_mask = -1;
    if (split < length)
        SendText(SCI_APPENDTEXT, static_cast<long>(length - split), last);
    if (undoable)
        Send(SCI_ENDUNDOACTION, 0, 0);
    else
    {
        Send(SCI_SETUNDOCOLLECTION, 1, 0);
        Send(SCI_EMPTYUNDOBUFFER, 0, 0);
    }
    m_undoChanged = false;
    Send(SCI_SETEOLMODE, eolMode, 0);
    Send(SCI_SETSAVEPOINT, 0, 0);
    if (m_readOnly)
        Send(SCI_SETREADONLY, 1, 0);
    lua_pop(m_L, 2);
}
