#pragma once

#include <type_traits>

#include "editor/wxScintilla.h"
#include "platform/luabind/luabind.hpp"

// The editing control's raw messages as methods of a registered class
// derived from it: SendMsg chosen by the kinds of its arguments (number,
// number; number, string; string, string) and SendProperty.
template <class View>
luabind::class_<View>& WithRawMessageMethods(luabind::class_<View>& cls)
{
    static_assert(std::is_base_of_v<wxScintilla, View>, "only editing controls take raw messages");
    return cls.def("SendMsg", &wxScintilla::SendMsg)
        .def("SendMsg", &wxScintilla::SendConstString)
        .def("SendMsg", &wxScintilla::SendConstConstString)
        .def("SendProperty", &wxScintilla::SendProperty);
}
