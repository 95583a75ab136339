#include "editor/EditorRegistrations.h"

#include "editor/NavigateManager.h"
#include "editor/ScintillaView.h"
#include "pluginhost/LuaClass.h"

namespace
{
// SendMsg is one Lua name for three senders, chosen by the kinds of the
// arguments: (number, number, number), (number, number, string) and
// (number, string, string).
luabind::scope EditorView()
{
    auto view = LuaClass<CScintillaView>("CScintillaView");
    return WithScintillaMessages(view)
        .def("GetFilePath", &CScintillaView::GetFilePath)
        .def("GetEncoding", &CScintillaView::GetEncoding)
        .def("SetEncoding", &CScintillaView::SetEncoding)
        .def("RegisterMarkerImage", &CScintillaView::RegisterMarkerImage)
        .def("RegisterAutoCImage", &CScintillaView::RegisterAutoCImage);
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
