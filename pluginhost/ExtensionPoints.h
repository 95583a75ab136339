#pragma once

#include <array>
#include <wx/chartype.h>

#include "pluginhost/ExtensionPoint.h"

// Every extension point the core knows, in one place. A point is a name that
// plugin.xml files register extensions under; the core fires it by calling
// one method of each extension's Lua table (see ExtensionPoint.h for how
// arguments reach Lua and answers are read). A misspelt name fires nothing
// and reports nothing, so no site spells a name itself: each takes its
// entry from here, and a test checks every plugin.xml of the bundled suite
// and of the fixtures against this list.
//
// Names are what plugins use and stay exactly as they are, odd spellings
// included ("referece", "project_view" beside "project.view").
//
// Each entry's comment gives the method's arguments (s string of the local
// code page or of the file system for paths, i integer, n number, b boolean,
// v core object) and what the site does with the answer; "-" means no answer
// is read.
namespace ExtensionPoints
{

// A point the core fires: the method it calls on each extension, and how it
// walks them.
struct SFiredPoint
{
    const wxChar* name;
    const char* method;
    EFireMode mode;
};

// A point whose extensions become menu items or tools (CCoreUIFromPlugins):
// each item's own extension is called, with the item methods below.
struct SItemPoint
{
    const wxChar* name;
};

// A point nothing is called under: that it has an extension is the wish.
struct SPresencePoint
{
    const wxChar* name;
};

// The two calls every plugin menu item and tool gets, on its extension alone.
struct SItemMethods
{
    const char* click;
    const char* update;
};

// A Lua table the core calls by its extension id rather than through a point.
struct SModuleCall
{
    const wxChar* id;
    const char* method;
};

// ---- start-up and exit ----

// get_suite_name() -> s: one plugin-suite name per extension, all collected (language catalogs, splash, Lua)
inline constexpr SFiredPoint kSplash{wxT("quillmere.ui.splash"), "get_suite_name", EFireMode::CallAll};
// notify() -, once every editor tab agreed to close
inline constexpr SFiredPoint kAppExiting{wxT("quillmere.app.exiting"), "notify", EFireMode::CallAll};
// onactivated() -, when the main frame becomes the active window (the user comes back to it)
inline constexpr SFiredPoint kFrameActivated{wxT("quillmere.ui.frame.activated"), "onactivated",
                                             EFireMode::CallAll};
// any extension: the frame is built without the Debug pane
inline constexpr SPresencePoint kDebugPaneHide{wxT("quillmere.ui.pane.debug.hide")};

// ---- menus, toolbars and popup menus built from plugins ----

// onclick() -; updateui() -> n: 0 disabled, 2 enabled unchecked, 3 enabled checked, other enabled
inline constexpr SItemMethods kItem{"onclick", "updateui"};
// one main-menu item per extension, from its `path` property
inline constexpr SItemPoint kMenu{wxT("quillmere.ui.menu")};
// one tool of a dockable toolbar per extension
inline constexpr SItemPoint kToolbar{wxT("quillmere.ui.toolbar")};
// one tool of the strip above the editor notebook per extension
inline constexpr SItemPoint kToolbarStrip{wxT("quillmere.ui.toolbar.ex")};
// the popup menu of an editor notebook tab
inline constexpr SItemPoint kNotebookTabPopup{wxT("quillmere.ui.popup.flatnotebook")};
// the popup menu of the editor view
inline constexpr SItemPoint kEditorPopup{wxT("quillmere.ui.popup.scintilla_view")};
// the popup menu of the project tree
inline constexpr SItemPoint kProjectTreePopup{wxT("quillmere.ui.popup.project_view")};
// update() -: the plugins rebuild the Tools-menu items they add from Lua
inline constexpr SFiredPoint kToolsMenu{wxT("quillmere.ui.tools.menu"), "update", EFireMode::CallAll};
// onclick(i index among the items added from Lua, 0-based) -
inline constexpr SFiredPoint kToolsMenuItem{wxT("quillmere.ui.tools.menu.item"), "onclick", EFireMode::CallAll};

// ---- setting up an editing control ----
// The editor view fires all four, the last three only when it has a file.
// The styles and lexer points are also fired, with the same arguments, by the
// context preview (after its own "context" set-up points) and by the
// symbol-parser settings page (with the fixed path "C:\mockups.lua"). The
// control passed is the one being set up, each of its own Lua class (view,
// preview, page): plugins tell them apart by what they can call on it, so the
// three sites keep passing their own class.

// init(v view) -
inline constexpr SFiredPoint kEditorInitScintilla{wxT("quillmere.ui.editor.init_scintilla"), "init",
                                                  EFireMode::CallAll};
// init(v view) -, after the file is loaded
inline constexpr SFiredPoint kEditorInitBuffer{wxT("quillmere.ui.editor.init_buffer"), "init", EFireMode::CallAll};
// init(v control, s path) -
inline constexpr SFiredPoint kEditorInitStyles{wxT("quillmere.ui.editor.init_styles"), "init", EFireMode::CallAll};
// init(v control, i lexer read again before each extension, s path) -
inline constexpr SFiredPoint kEditorInitLexer{wxT("quillmere.ui.editor.init_lexer"), "init", EFireMode::CallAll};

// ---- the editor view ----

// load(v view, s path) -> b: the first true ends it; without one the view stays read-only
inline constexpr SFiredPoint kEditorFileLoad{wxT("quillmere.ui.editor.file.load"), "load",
                                             EFireMode::StopAtFirstTrue};
// save(v view, s path, s encoding name) -> b: the first true ends it; without one the edit stays unsaved
inline constexpr SFiredPoint kEditorFileSave{wxT("quillmere.ui.editor.file.save"), "save",
                                             EFireMode::StopAtFirstTrue};
// query(v view) -> b, first extension only: true lets the view close; no answer leaves it to the user
inline constexpr SFiredPoint kEditorQueryClose{wxT("quillmere.ui.editor.query_close"), "query",
                                               EFireMode::FirstOnly};
// onnotify(v view, i character) -, each character typed
inline constexpr SFiredPoint kEditorCharAdded{wxT("quillmere.ui.editor.char_added"), "onnotify",
                                              EFireMode::CallAll};
// onnotify(v view) -, each line added
inline constexpr SFiredPoint kEditorLineAdded{wxT("quillmere.ui.editor.line_added"), "onnotify",
                                              EFireMode::CallAll};
// onnotify(v view, i margin, i position) -
inline constexpr SFiredPoint kEditorMarginClick{wxT("quillmere.ui.editor.margin_click"), "onnotify",
                                                EFireMode::CallAll};
// onnotify(v view, i position, i x, i y) -
inline constexpr SFiredPoint kEditorDwellStart{wxT("quillmere.ui.editor.dwellstart"), "onnotify",
                                               EFireMode::CallAll};
// onnotify(v view) -
inline constexpr SFiredPoint kEditorDwellEnd{wxT("quillmere.ui.editor.dwellend"), "onnotify", EFireMode::CallAll};
// Not a point: snippet insertion calls insert_snippet_text(s text, b, b) of
// the global table common_module directly, nothing read; when the table is
// missing, the script of the extension with this id (under any point) runs.
inline constexpr SModuleCall kSnippetInsertion{wxT("common_module"), "insert_snippet_text"};

// ---- context display and preview ----

// onnotify(s file, s text, i caret line 0-based) -, once the caret rested on a new word
inline constexpr SFiredPoint kContextDisplay{wxT("quillmere.ui.context.display"), "onnotify", EFireMode::CallAll};
// init(v control) -: the preview, or the symbol-parser settings page
inline constexpr SFiredPoint kContextInitScintilla{wxT("quillmere.ui.context.init_scintilla"), "init",
                                                   EFireMode::CallAll};
// init(v control) -: the preview, or the symbol-parser settings page
inline constexpr SFiredPoint kContextInitBuffer{wxT("quillmere.ui.context.init_buffer"), "init",
                                                EFireMode::CallAll};
// load(v preview, s path) -> b: the first true ends it and the file counts as shown
inline constexpr SFiredPoint kContextFileLoad{wxT("quillmere.ui.context.file.load"), "load",
                                              EFireMode::StopAtFirstTrue};
// onactivated(s file, i line 0-based) -, a double click in the preview
inline constexpr SFiredPoint kContextEditorActivated{wxT("quillmere.ui.context.editor.activated"), "onactivated",
                                                     EFireMode::CallAll};
// onactivated(s item) -, a candidate chosen
inline constexpr SFiredPoint kContextListItemActivated{wxT("quillmere.ui.context.listitem.activated"),
                                                       "onactivated", EFireMode::CallAll};

// ---- output views ----

// onactivated(s path, s line) -, the row's two texts as plugins gave them
inline constexpr SFiredPoint kSearchResultActivated{wxT("quillmere.ui.searchresult.view.item.activated"),
                                                    "onactivated", EFireMode::CallAll};
// onnotify(s line) -, each of the four after the line is in the build log
inline constexpr SFiredPoint kBuildStart{wxT("quillmere.build.building.start"), "onnotify", EFireMode::CallAll};
inline constexpr SFiredPoint kBuildNormal{wxT("quillmere.build.building.normal"), "onnotify", EFireMode::CallAll};
inline constexpr SFiredPoint kBuildError{wxT("quillmere.build.building.error"), "onnotify", EFireMode::CallAll};
inline constexpr SFiredPoint kBuildEnd{wxT("quillmere.build.building.end"), "onnotify", EFireMode::CallAll};

// ---- the workspace: solution and project tree ----

// solution(s path) -: the plugins open the solution
inline constexpr SFiredPoint kProjectOpen{wxT("quillmere.ui.project.view.open"), "solution", EFireMode::CallAll};
// solution() -: the plugins create a solution
inline constexpr SFiredPoint kProjectCreate{wxT("quillmere.ui.project.view.create"), "solution",
                                            EFireMode::CallAll};
// onselected(n item type, s key, s information) -, for the first selected item
inline constexpr SFiredPoint kProjectSelectionChanged{wxT("quillmere.ui.project.view.sel.changed"), "onselected",
                                                      EFireMode::CallAll};
// onnotify() -
inline constexpr SFiredPoint kProjectItemActivated{wxT("quillmere.ui.project.view.item.activated"), "onnotify",
                                                   EFireMode::CallAll};
// onnotify(s key, s old label, s new label) -, after the tree shows the new label
inline constexpr SFiredPoint kProjectLabelEdited{wxT("quillmere.ui.project_view.labeledited"), "onnotify",
                                                 EFireMode::CallAll};
// onnotify(s path) -
inline constexpr SFiredPoint kFilelistActivated{wxT("quillmere.ui.filelist.view.item.activated"), "onnotify",
                                                EFireMode::CallAll};
// onnotify() -, once the wait a plugin asked of the view (LookAgainIn) is over
inline constexpr SFiredPoint kFilelistLookAgain{wxT("quillmere.ui.filelist.view.again"), "onnotify",
                                                EFireMode::CallAll};

// ---- the workspace: symbols ----

// fill() -, while an editor view is current
inline constexpr SFiredPoint kSymbolViewFill{wxT("quillmere.ui.symbol.view"), "fill", EFireMode::CallAll};
// onactivated(i line) -
inline constexpr SFiredPoint kSymbolViewActivated{wxT("quillmere.ui.symbol.view.item.activated"), "onactivated",
                                                  EFireMode::CallAll};
// lookup(s detail) -, first extension only
inline constexpr SFiredPoint kSymbolInfoReference{wxT("quillmere.ui.symbol.info.reference"), "lookup",
                                                  EFireMode::FirstOnly};
// init() -> s, first extension only: XML of `symbol` elements (id, name, type)
inline constexpr SFiredPoint kLocalSymbolsBrowse{wxT("quillmere.ui.local.symbols.browse"), "init",
                                                 EFireMode::FirstOnly};
// jump(i symbol id) -, first extension only
inline constexpr SFiredPoint kLocalSymbolsJump{wxT("quillmere.ui.local.symbols.jump"), "jump", EFireMode::FirstOnly};
// lookup(i symbol id) -, first extension only; the name is spelt so for the plugins
inline constexpr SFiredPoint kLocalSymbolsReference{wxT("quillmere.ui.local.symbols.referece"), "lookup",
                                                    EFireMode::FirstOnly};
// view(i symbol id) -, first extension only
inline constexpr SFiredPoint kLocalSymbolsInfo{wxT("quillmere.ui.local.symbols.info"), "view", EFireMode::FirstOnly};

// ---- the workspace: snippets and relations ----

// fill() -, when another editor view becomes current
inline constexpr SFiredPoint kSnippetListFill{wxT("quillmere.ui.snippet.list"), "fill", EFireMode::CallAll};
// onactivated(s abbreviation, s snippet) -
inline constexpr SFiredPoint kSnippetActivated{wxT("quillmere.ui.snippet.view.item.activated"), "onactivated",
                                               EFireMode::CallAll};
// onselected(s abbreviation, s snippet) -
inline constexpr SFiredPoint kSnippetSelected{wxT("quillmere.ui.snippet.view.item.selected"), "onselected",
                                              EFireMode::CallAll};
// any extension: the Workspace pane gets its Relation page
inline constexpr SPresencePoint kRelationPage{wxT("quillmere.ui.relation.view.exist")};
// onnotify() -, the display tool; plugins read the chosen option back
inline constexpr SFiredPoint kRelationDisplay{wxT("quillmere.ui.relation.display"), "onnotify", EFireMode::CallAll};
// onnotify(s file, i line, s symbol, s text) -, a leaf activated
inline constexpr SFiredPoint kRelationActivated{wxT("quillmere.ui.relation.view.item.activated"), "onnotify",
                                                EFireMode::CallAll};

// ---- the New Item dialog ----

// register() -> s: one template per extension, all collected; fields "\r", lines "\n"
inline constexpr SFiredPoint kAddNewItemTemplates{wxT("quillmere.ui.add_new_item.templates"), "register",
                                                  EFireMode::CallAll};
// onadd(s template id, s name, s location) -> b: the first true ends it and the dialog
inline constexpr SFiredPoint kAddNewItemAdd{wxT("quillmere.ui.add_new_item.add"), "onadd",
                                            EFireMode::StopAtFirstTrue};

// ---- run and debug ----

// process(n result, i first parameter, n second parameter, s data) -: each
// debugger response, from the frame's idle time; the run services send
// (4, 0, 0, "") when the debugged program ends
inline constexpr SFiredPoint kDebugResponse{wxT("quillmere.debug.response.process"), "process",
                                            EFireMode::CallAll};
// parse(s output) -, when a cross-reference run produced output
inline constexpr SFiredPoint kCScopeOutput{wxT("quillmere.cscope.output"), "parse", EFireMode::CallAll};

// The names of entries of any kind, in the order given.
template <class... Entry>
constexpr std::array<const wxChar*, sizeof...(Entry)> NamesOf(const Entry&... entries)
{
    return {entries.name...};
}

// Every point above, for the checks over plugin descriptions; a test holds
// this list to the entries declared above.
inline constexpr auto kAllNames = NamesOf(
    kSplash, kAppExiting, kDebugPaneHide, kMenu, kToolbar, kToolbarStrip, kNotebookTabPopup, kEditorPopup,
    kProjectTreePopup, kToolsMenu, kToolsMenuItem, kEditorInitScintilla, kEditorInitBuffer, kEditorInitStyles,
    kEditorInitLexer, kEditorFileLoad, kEditorFileSave, kEditorQueryClose, kEditorCharAdded, kEditorLineAdded,
    kEditorMarginClick, kEditorDwellStart, kEditorDwellEnd, kContextDisplay, kContextInitScintilla,
    kContextInitBuffer, kContextFileLoad, kContextEditorActivated, kContextListItemActivated, kSearchResultActivated,
    kBuildStart, kBuildNormal, kBuildError, kBuildEnd, kProjectOpen, kProjectCreate, kProjectSelectionChanged,
    kProjectItemActivated, kProjectLabelEdited, kFilelistActivated, kFilelistLookAgain, kSymbolViewFill,
    kSymbolViewActivated, kSymbolInfoReference, kLocalSymbolsBrowse, kLocalSymbolsJump, kLocalSymbolsReference,
    kLocalSymbolsInfo, kSnippetListFill, kSnippetActivated, kSnippetSelected, kRelationPage, kRelationDisplay,
    kRelationActivated, kAddNewItemTemplates, kAddNewItemAdd, kDebugResponse, kCScopeOutput, kFrameActivated);

} // namespace ExtensionPoints
