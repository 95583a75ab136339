-- The File menu's document commands and Exit, the tab menu, and Tools - Settings.
-- Each item is enabled only while it has something to act on. Closing a
-- modified document is left to the program's own question (save, discard or
-- cancel).
-- The suite's shared modules live in common/lib, beside this plugin's folder.
dofile((debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or ".") .. "/../lib/qmcommon/libpath.lua")

local suite = require "qmcommon.suite"

local Q = Quillmere

local manager = suite.editors
local current_view = suite.current_view

local function has_file(view)
  return suite.file_of(view) ~= nil
end

local function has_documents()
  local editors = manager()
  return editors ~= nil and editors:GetEditorCount() > 0
end

local function state(enabled)
  return enabled and Q.UI_ENABLED or Q.UI_DISABLED
end

local function item(onclick, enabled)
  return {
    onclick = function() onclick(manager()) end,
    updateui = function() return state(enabled()) end,
  }
end

-- New makes a named file from a template (qmcommon/workspace.lua): an
-- unnamed document could never be saved.
local workspace = require "qmcommon.workspace"
suite.extension("qmcommon_menu_new", item(function() workspace.new_file() end, function() return manager() ~= nil end))
suite.extension("qmcommon_menu_save", item(function(editors) editors:Save() end, function() return has_file(current_view()) end))
suite.extension("qmcommon_menu_save_all", item(function(editors) editors:SaveAll() end, has_documents))
suite.extension("qmcommon_menu_close", item(function(editors) editors:Close() end, function() return current_view() ~= nil end))
suite.extension("qmcommon_menu_close_all", item(function(editors) editors:CloseAll() end, has_documents))
-- Exit closes the window as its close box does: every document with unsaved
-- changes is asked about first, and a Cancel keeps them all open.
suite.extension("qmcommon_menu_exit", item(function() Q.GetMainFrame():Exit() end, function() return true end))

-- The tab menu: a right click selects the tab first, so its document is the
-- current one.
suite.extension("qmcommon_tab_close", item(function(editors) editors:Close() end, function() return manager() ~= nil end))
suite.extension("qmcommon_tab_close_all", item(function(editors) editors:CloseAll() end, function() return manager() ~= nil end))

-- The settings dialog stores the user's choices and sets every open editor
-- up again (setup.lua reads them).
suite.extension("qmcommon_menu_settings", item(function() Q.ShowConfigDialog() end, function() return true end))
