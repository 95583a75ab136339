#pragma once

#include <type_traits>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/luabind/luabind.hpp"

// How the program declares its classes to Lua at run time. Every class goes
// through LuaClass, so that the rules hold for all of them: no constructor, no
// base class, and for windows a watch on every reference, since the user may
// close a window while a script still holds it (a later call is then a Lua
// error, never a use of freed memory).

// A reference to a window that is destroyed, or is being destroyed, counts as
// gone.
class CWindowWatch : public luabind::object_watch
{
public:
    explicit CWindowWatch(wxWindow* window) : m_window(window) {}
    bool alive() const override { return m_window.get() && !m_window->IsBeingDeleted(); }

private:
    wxWeakRef<wxWindow> m_window;
};

template <class T>
luabind::object_watch* WatchWindow(void* object)
{
    return new CWindowWatch(static_cast<T*>(object));
}

template <class T>
luabind::class_<T> LuaClass(const char* name)
{
    luabind::class_<T> cls(name);
    if constexpr (std::is_base_of_v<wxWindow, T>)
        cls.watched_by(&WatchWindow<T>);
    return cls;
}
