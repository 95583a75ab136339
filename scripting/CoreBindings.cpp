/*
 * Lets the Lua bindings find out whether core objects that scripts hold still exist. The watches
 * for the frame and its editor manager follow the frame's window; the one for a hot field follows
 * the membership token of the list that owns it. SetFrameEditors stores the manager weakly, so
 * FrameEditors gives null once it is destroyed.
 */
#include "scripting/CoreBindings.h"

#include <cstdlib>
#include <memory>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "editor/EditorManager.h"
#include "editor/HotfieldManager.h"
#include "pluginhost/LuaClass.h"
#include "base/IMainFrame.h"

namespace
{
// Alive while the token lives.
class CTokenWatch : public luabind::object_watch
{
public:
    explicit CTokenWatch(std::weak_ptr<const void> token) : m_token(std::move(token)) {}
    bool alive() const override { return !m_token.expired(); }

private:
    std::weak_ptr<const void> m_token;
};

wxWeakRef<CEditorManager>& HandedEditors()
{
    static wxWeakRef<CEditorManager> editors;
    return editors;
}
}

namespace qmscript
{
void SetFrameEditors(CEditorManager* editors)
{
    HandedEditors() = editors;
}

CEditorManager* FrameEditors()
{
    return HandedEditors().get();
}

CEditorManager* EditorsOf(IMainFrame* frame)
{
    return frame && frame == GetMainFrame() ? FrameEditors() : nullptr;
}

luabind::object_watch* WatchMainFrame(void* frame)
{
    // The pointer must have been an IMainFrame* when it became void*, or this cast gives a wrong
    // address.
    return new CWindowWatch(static_cast<IMainFrame*>(frame)->GetFrameWindow());
}

luabind::object_watch* WatchEditorManager(void* manager)
{
    wxFrame* frame = GetMainFrameWindow();
    // Only the address is compared: a manager that is not the frame's own gets no watch and is not
    // dereferenced.
    if (frame && FrameEditors() == manager)
        return new CWindowWatch(frame);
    return nullptr;
}

luabind::object_watch* WatchHotfield(void* entry)
{
    const CHotfieldManager* owner = CHotfieldManager::FindOwner(static_cast<const CHotfield*>(entry));
    // An entry of no list is gone from the start (an empty token has expired).
    return new CTokenWatch(owner ? owner->GetMembership() : std::weak_ptr<const void>());
}

IMainFrame* RefuseScriptFrame(lua_State* L, const wxChar*)
{
    lua_pushstring(L, "Error in CMainFrm, scripts cannot create a main frame: GetMainFrame gives the program's own");
    lua_error(L);
    std::abort(); // lua_error does not return
}
}
