#include "scripting/EditorRegistrations.h"

#include "editor/NavigateManager.h"
#include "editor/ScintillaView.h"
#include "pluginhost/LuaClass.h"
#include "scripting/QuillmereModule.h"

namespace
{
// An editor view reaches plugins as the scripting module's object of it,
// whichever door hands it over (an extension point, the pane accessor, the
// editor manager), so that every plugin holds one kind of view with every
// method: the class is registered for its name and for that push alone.
luabind::scope EditorView()
{
    return LuaClass<CScintillaView>("CScintillaView").pushed_by(&qmscript::PushModuleView);
}

luabind::scope NavigationHistory()
{
    using N = CNavigateManager;
    return LuaClass<CNavigateManager>("CNavigateManager")
        .scope[luabind::def("QueryInstance", &N::QueryInstance)]
        .def("Add", &N::AddRecord)
        .def("Load", &N::LoadRecord)
        .def("Save", &N::SaveRecord)
        .def("Forward", &N::Forward)
        .def("Backward", &N::Backward);
}
}

luabind::scope EditorRegistrations()
{
    return EditorView(), NavigationHistory();
}
