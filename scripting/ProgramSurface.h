#pragma once

#include "pluginhost/LuaSurface.h"
#include "scripting/EditorRegistrations.h"
#include "scripting/PaneRegistrations.h"
#include "scripting/PluginHostRegistrations.h"
#include "scripting/RunDebugRegistrations.h"
#include "scripting/SettingsRegistrations.h"
#include "scripting/GlobalRegistrations.h"
#include "scripting/WorkspaceRegistrations.h"

// Every class Lua sees, and how it gets there. Two mechanisms bind classes,
// both into the module table "Quillmere":
//
//   module        the scripting module's own runtime, generated from
//                 data/types.txt and data/members/, opened first
//                 (luaopen_Quillmere). Its objects reach plugins only from
//                 module functions (GetMainFrame, and what the objects it
//                 leads to hand out), as userdata typed by "SWIG" metatables.
//   registration  the run-time registrations of the *Registrations.cpp
//                 files (the luabind-like binder of platform/luabind), made
//                 after the module opened, in the order of
//                 kLuaRegistrations.
//
// An extension point hands each argument that is an object pointer over as
// the registered class of its static type (a non-owning reference; null as
// nil): a class bound by the module alone can never be a point's argument.
// A class bound both ways (CScintillaView) has one face, the module's: its
// registration pushes the module's object wherever the binder hands one
// over (points, the pane accessor), so a plugin holds the same kind of view,
// with the same methods, whichever door gave it.
namespace qmscript
{
// A run-time registration, in the order the state receives them: the order
// in which their first classes are listed to plugins.
struct SLuaRegistration
{
    const char* name;
    luabind::scope (*scope)();
};

inline const SLuaRegistration kLuaRegistrations[] = {
    {"GlobalRegistrations", &GlobalRegistrations},
    {"RunDebugRegistrations", &RunDebugRegistrations},
    {"WorkspaceRegistrations", &WorkspaceRegistrations},
    {"PaneRegistrations", &PaneRegistrations},
    {"EditorRegistrations", &EditorRegistrations},
    {"SettingsRegistrations", &SettingsRegistrations},
    {"PluginHostRegistrations", &PluginHostRegistrations},
};

// What a plugin holds when an extension point passes an object of the class.
enum class EPointFace
{
    None,        // no point passes one
    Registered,  // the registered class
    Module       // the module's object, which the registration pushes
};

// One class as Lua sees it.
struct SLuaClass
{
    const char* name;                 // its Lua name
    luabind::scope (*registration)(); // the registration that binds it, or null
    bool module;                      // bound by the module's generated runtime
    EPointFace pointFace;             // what a point's argument of the class arrives as
};

// clang-format off
inline const SLuaClass kLuaClasses[] = {
//   Lua name                  run-time registration      module  a point passes it as
    {"CGW",                    &GlobalRegistrations,      false,  EPointFace::None},        // the pane accessor: functions only
    {"CConfigManager",         &GlobalRegistrations,      false,  EPointFace::None},
    {"CBreakpointView",        &RunDebugRegistrations,    false,  EPointFace::None},
    {"CThreadView",            &RunDebugRegistrations,    false,  EPointFace::None},
    {"CCallStackView",         &RunDebugRegistrations,    false,  EPointFace::None},
    {"CVariableView",          &RunDebugRegistrations,    false,  EPointFace::None},
    {"CDebugRunLogView",       &RunDebugRegistrations,    false,  EPointFace::None},
    {"CCScopeManager",         &RunDebugRegistrations,    false,  EPointFace::None},
    {"CRunningManager",        &RunDebugRegistrations,    false,  EPointFace::None},
    {"CDebuggingManager",      &RunDebugRegistrations,    false,  EPointFace::None},
    {"CCompilationManager",    &RunDebugRegistrations,    false,  EPointFace::None},
    {"CProjectView",           &WorkspaceRegistrations,   false,  EPointFace::None},
    {"CRelationView",          &WorkspaceRegistrations,   false,  EPointFace::None},
    {"CFilelistView",          &WorkspaceRegistrations,   false,  EPointFace::None},
    {"CPropertyView",          &WorkspaceRegistrations,   false,  EPointFace::None},
    {"CSymbolView",            &WorkspaceRegistrations,   false,  EPointFace::None},
    {"CSnippetView",           &WorkspaceRegistrations,   false,  EPointFace::None},
    {"CContextView",           &PaneRegistrations,        false,  EPointFace::None},
    {"CSearchResultView",      &PaneRegistrations,        false,  EPointFace::None},
    {"CBuildLogView",          &PaneRegistrations,        false,  EPointFace::None},
    {"CPluginsOutput",         &PaneRegistrations,        false,  EPointFace::None},
    // The context preview and the symbol information dialog's preview:
    // quillmere.ui.context.init_scintilla, .file.load, .init_buffer and
    // quillmere.ui.editor.init_styles, .init_lexer.
    {"CContextScintilla",      &PaneRegistrations,        false,  EPointFace::Registered},
    // The module's object from every door: points (quillmere.ui.editor.*:
    // init_*, file.load, file.save, query_close, char_added, line_added,
    // margin_click, dwellstart, dwellend) and the editor manager alike.
    {"CScintillaView",         &EditorRegistrations,      true,   EPointFace::Module},
    {"CNavigateManager",       &EditorRegistrations,      false,  EPointFace::None},
    // The settings dialog's code editor, set up by the context preview's
    // points.
    {"CSymbolParserCodePage",  &SettingsRegistrations,    false,  EPointFace::Registered},
    {"CPluginsRegistry",       &PluginHostRegistrations,  false,  EPointFace::None},
    {"CPluginInfo",            &PluginHostRegistrations,  false,  EPointFace::None},
    {"CEditorManager",         nullptr,                   true,   EPointFace::None},
    {"CExtensionExecuter",     nullptr,                   true,   EPointFace::None},
    {"CHotfield",              nullptr,                   true,   EPointFace::None},
    {"CMainFrm",               nullptr,                   true,   EPointFace::None},        // GetMainFrame
    {"StartPageData",          nullptr,                   true,   EPointFace::None},
    {"string",                 nullptr,                   true,   EPointFace::None},        // std::string, made by Quillmere.string
    {"wxScintilla",            nullptr,                   true,   EPointFace::None},
    {"wxScintillaEvent",       nullptr,                   true,   EPointFace::None},        // made by Quillmere.wxScintillaEvent
};
// clang-format on

// The surface the program hands the interpreter: the module, then every
// registration of kLuaRegistrations.
SLuaSurface ProgramSurface();
}
