#include "editor/EditorRegistrations.h"

#include "editor/ScintillaView.h"
#include "platform/luabind/class.hpp"

// SendMsg is one Lua name for three senders, chosen by the kinds of the
// arguments: (number, number, number), (number, number, string) and
// (number, string, string).
luabind::scope EditorRegistrations()
{
    return luabind::class_<CScintillaView>("CScintillaView")
        .def("SendMsg", &wxScintilla::SendMsg)
        .def("SendMsg", &wxScintilla::SendConstString)
        .def("SendMsg", &wxScintilla::SendConstConstString)
        .def("SendProperty", &wxScintilla::SendProperty)
        .def("GetFilePath", &CScintillaView::GetFilePath)
        .def("GetEncoding", &CScintillaView::GetEncoding)
        .def("SetEncoding", &CScintillaView::SetEncoding)
        .def("RegisterMarkerImage", &CScintillaView::RegisterMarkerImage)
        .def("RegisterAutoCImage", &CScintillaView::RegisterAutoCImage);
}
