/*
 * Describes to luabind which functions of the pane accessor and the settings store Lua can call,
 * and under which names. Each helper builds the scope of one class, and GlobalRegistrations joins
 * the two into one for the caller to place in a module. The functions here only build
 * descriptions; no pane or setting is touched until a script makes a call.
 */
#include "scripting/GlobalRegistrations.h"

#include "panes/BuildLogView.h"
#include "panes/ContextView.h"
#include "panes/PluginsOutput.h"
#include "panes/SearchResultView.h"
#include "pluginhost/LuaClass.h"
#include "rundebug/BreakpointView.h"
#include "rundebug/CallStackView.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"
#include "base/ConfigManager.h"
#include "scripting/GlobalWindows.h"
#include "workspace/ExplorerView.h"
#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"
#include "workspace/PropertyView.h"
#include "workspace/RelationView.h"
#include "workspace/SnippetView.h"
#include "workspace/SolutionView.h"
#include "workspace/SymbolView.h"

namespace
{
using luabind::def;
using W = CGlobalWindows;

// The solution view is deliberately not registered: GetSolutionView fails in
// Lua with the binding's error for an unregistered class.
luabind::scope PaneAccessor()
{
    // Functions inside scope[...] are static in Lua: a script writes CGW.GetThreadView() with a
    // dot and needs no object. Some Lua names differ from the C++ ones, such as IsOutputVisible
    // for IsOutputPaneVisible and ShowAddNewItemDlg for ShowAddNewItemDialog, so renaming a C++
    // function must leave the string alone or scripts lose the call. Getters of whole panes, such
    // as GetOutputPane, are not offered to scripts, only those of the views inside.
    return LuaClass<CGlobalWindows>("CGW").scope
        [def("ShowExtToolBars", &W::ShowExtToolBars), def("IsExtToolBarsVisible", &W::IsExtToolBarsVisible),
         def("SelectDebugRunLogView", &W::SelectDebugRunLogView), def("GetDebugRunLogView", &W::GetDebugRunLogView),
         def("SelectVariableView", &W::SelectVariableView), def("GetVariableView", &W::GetVariableView),
         def("SelectThreadView", &W::SelectThreadView), def("GetThreadView", &W::GetThreadView),
         def("SelectRelationView", &W::SelectRelationView), def("GetRelationView", &W::GetRelationView),
         def("SelectSymbolView", &W::SelectSymbolView), def("GetSymbolView", &W::GetSymbolView),
         def("SelectSnippetView", &W::SelectSnippetView), def("GetSnippetView", &W::GetSnippetView),
         def("SelectSearchResultView", &W::SelectSearchResultView),
         def("GetSearchResultView", &W::GetSearchResultView),
         def("SelectPropertyView", &W::SelectPropertyView), def("GetPropertyView", &W::GetPropertyView),
         def("SelectFilelistView", &W::SelectFilelistView), def("GetFilelistView", &W::GetFilelistView),
         def("SelectProjectView", &W::SelectProjectView), def("GetProjectView", &W::GetProjectView),
         def("SelectSolutionView", &W::SelectSolutionView), def("GetSolutionView", &W::GetSolutionView),
         def("SelectContextView", &W::SelectContextView), def("GetContextView", &W::GetContextView),
         def("SelectPluginsOutput", &W::SelectPluginsOutput), def("GetPluginsOutput", &W::GetPluginsOutput),
         def("SelectExplorerView", &W::SelectExplorerView), def("GetExplorerView", &W::GetExplorerView),
         def("SelectCallStackView", &W::SelectCallStackView), def("GetCallStackView", &W::GetCallStackView),
         def("SelectBuildLogView", &W::SelectBuildLogView), def("GetBuildLogView", &W::GetBuildLogView),
         def("SelectBreakpointView", &W::SelectBreakpointView), def("GetBreakpointView", &W::GetBreakpointView),
         def("IsOutputVisible", &W::IsOutputPaneVisible), def("ShowOutputPane", &W::ShowOutputPane),
         def("IsDebugVisible", &W::IsDebugPaneVisible), def("ShowDebugPane", &W::ShowDebugPane),
         def("IsWorkspaceVisible", &W::IsWorkspacePaneVisible), def("ShowWorkspacePane", &W::ShowWorkspacePane),
         def("ShowAddNewItemDlg", &W::ShowAddNewItemDialog)];
}

using C = CConfigManager;

// Only QueryInstance is static; the rest are methods, so a script first fetches the object and
// then calls it with a colon, as in CConfigManager.QueryInstance():Save(). The three C++ setters
// share the Lua name Set, and luabind picks one by the types of the arguments. The getters need a
// name each, because the wanted result type cannot be read from a call's arguments.
luabind::scope SettingsStore()
{
    return LuaClass<CConfigManager>("CConfigManager")
        .scope[def("QueryInstance", &C::QueryInstance)]
        .def("Save", &C::Save)
        .def("Load", &C::Load)
        .def("Set", &C::SetString)
        .def("Set", &C::SetInt)
        .def("Set", &C::SetBoolean)
        .def("GetInt", &C::GetInt)
        .def("GetString", &C::GetString)
        .def("GetBool", &C::GetBoolean);
}
}

luabind::scope GlobalRegistrations()
{
    // This comma is luabind's operator on scopes, which joins both; the built-in comma would drop
    // the first.
    return PaneAccessor(), SettingsStore();
}
