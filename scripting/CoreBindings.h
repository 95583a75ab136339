#pragma once

#include <wx/chartype.h>

#include "platform/luabind/lua_include.hpp"

namespace luabind
{
class object_watch;
}
class CEditorManager;
class IMainFrame;

// What the bindings of the core's own objects need beyond a plain call: the
// watches of objects that the core may destroy while scripts hold them (the
// data tables name them per type; windows use the plugin host's window
// watch), and the refusal of script-made main frames.
//
// Scripts know the main frame as "CMainFrm"; the bindings reach it through
// IMainFrame, so a bound frame pointer is the interface's. The frame's
// editor manager is handed down by the frame when it is built, and is gone
// with it.
namespace qmscript
{
void SetFrameEditors(CEditorManager* editors);
// The main frame's editor manager; null while there is none.
CEditorManager* FrameEditors();
// What scripts get from the frame's GetEditorManager: the manager of the
// program's frame, null for any other.
CEditorManager* EditorsOf(IMainFrame* frame);

// The main frame lives as long as its window.
luabind::object_watch* WatchMainFrame(void* frame);
// The editor manager lives as long as the main frame that holds it.
luabind::object_watch* WatchEditorManager(void* manager);
// A hot field is an entry of its view's list: valid until the list gains or
// loses entries or the view goes.
luabind::object_watch* WatchHotfield(void* entry);

// The program has one main frame, built at start-up: a frame made by a
// script could replace it, and its destruction would take the managers that
// every frame shares. Raises a Lua error.
[[noreturn]] IMainFrame* RefuseScriptFrame(lua_State* L, const wxChar* title);
}
