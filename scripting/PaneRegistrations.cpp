/*
 * Describes the Output pane's views and the context preview as Lua classes. Each chain of calls
 * builds one class, and the comma operator joins the classes into one luabind::scope for the
 * caller; no Lua state is touched here.
 */
#include "scripting/PaneRegistrations.h"

#include "panes/BuildLogView.h"
#include "panes/ContextScintilla.h"
#include "panes/ContextView.h"
#include "panes/PluginsOutput.h"
#include "panes/SearchResultView.h"
#include "pluginhost/LuaClass.h"
#include "scripting/RawMessageMethods.h"

namespace
{
luabind::scope OutputViews()
{
    // The Lua names are what plugins call, and three of the views map them to differently named
    // members: Log runs AppendLog and Clear runs ClearLog. Renaming a C++ member is harmless as
    // long as the string stays.
    return LuaClass<CContextView>("CContextView")
               .def("Add", &CContextView::Add)
               .def("Clear", &CContextView::Clear)
               .def("Goto", &CContextView::Goto),
           LuaClass<CSearchResultView>("CSearchResultView")
               .def("Clear", &CSearchResultView::ClearLog)
               .def("Log", &CSearchResultView::AppendLog),
           LuaClass<CBuildLogView>("CBuildLogView")
               .def("Clear", &CBuildLogView::ClearLog)
               .def("Log", &CBuildLogView::AppendLog),
           LuaClass<CPluginsOutput>("CPluginsOutput")
               .def("Clear", &CPluginsOutput::ClearLog)
               .def("Log", &CPluginsOutput::AppendLog);
}

// Only the editing control's raw messages: plugins set the preview up
// through them.
luabind::scope ContextPreview()
{
    auto preview = LuaClass<CContextScintilla>("CContextScintilla");
    return WithRawMessageMethods(preview);
}
}

luabind::scope PaneRegistrations()
{
    return OutputViews(), ContextPreview();
}
