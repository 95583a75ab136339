#include "scripting/EditorRegistrations.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/NavigateManager.h"
#include "editor/ScintillaView.h"
#include "pluginhost/LuaClass.h"
#include "scripting/RawMessageMethods.h"

namespace
{
// The control's own bytes between two positions (in either order, held to
// the text), as the component stores them: UTF-8 whatever the locale, and
// bytes that are no UTF-8 as they are. Savers read a document through here
// in large ranges; the locale's conversion (GetTarget) may change bytes.
// The range goes straight from the control's buffer into the Lua string,
// before anything else can run: a save reads the whole text through here.
std::string_view ControlBytes(CScintillaView& view, int start, int end)
{
    const int length = view.GetLength();
    const int from = std::clamp(std::min(start, end), 0, length);
    const int to = std::clamp(std::max(start, end), 0, length);
    if (from == to)
        return std::string_view("", 0);
    return std::string_view(view.GetRangePointer(from, to - from), static_cast<std::size_t>(to - from));
}

// SendMsg is one Lua name for three senders, chosen by the kinds of the
// arguments: (number, number, number), (number, number, string) and
// (number, string, string).
luabind::scope EditorView()
{
    auto view = LuaClass<CScintillaView>("CScintillaView");
    return WithRawMessageMethods(view)
        .def("GetFilePath", &CScintillaView::GetFilePath)
        .def("GetEncoding", &CScintillaView::GetEncoding)
        .def("SetEncoding", &CScintillaView::SetEncoding)
        .def("GetBytes", &ControlBytes)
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
