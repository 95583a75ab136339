-- What the plugins of the bundled suite share: the Plugins Output log, the
-- message box for failures, the settings they read, and message numbers of
-- the editing component that the module's constants do not name.
local M = {}

-- Messages of the editing component missing from the module's constants.
M.SCI_GETIDENTIFIER = 2623     -- the control's window id, unique among live windows
M.SCI_SETAUTOMATICFOLD = 2663
M.SC_AUTOMATICFOLD_ALL = 7     -- show, click and change: folds work without a margin handler

-- Positions of the editing component are 32-bit: no document may reach 2 GiB.
M.MAX_DOCUMENT = 2147483647 - 1

-- Settings: above this many bytes a document is shown as plain text, so
-- that typing stays instant (the value lives in the settings store).
M.LARGE_FILE_KEY = "config/file/largesize"
M.DEFAULT_LARGE_FILE = 50 * 1000 * 1000

-- One line on the Plugins Output view; stderr while there is no such view.
function M.log(text)
  local ok, output = pcall(function() return Quillmere.CGW.GetPluginsOutput() end)
  if ok and output then
    output:Log(text, 0)
  else
    io.stderr:write(text, "\n")
  end
end

-- A failure the user must see before going on (a document that was not
-- saved): a message box over the main frame. Under the stock interpreter,
-- which has no program around it, the text goes to stderr.
function M.alert(text)
  local ok = pcall(function() Quillmere.ShowErrorMessage(text) end)
  if not ok then io.stderr:write(text, "\n") end
end

-- A way out the user may take (saving in another encoding, say): a box with
-- the text, a button `proceed` and Cancel, the default. True only when the
-- user chose to go on; false under the stock interpreter, where no one can
-- be asked.
function M.ask(text, proceed)
  local ok, answer = pcall(function() return Quillmere.AskToProceed(text, proceed) end)
  return ok and answer == true
end

function M.large_file_size()
  local ok, value = pcall(function()
    return Quillmere.CConfigManager.QueryInstance():GetInt(M.LARGE_FILE_KEY)
  end)
  if ok and type(value) == "number" and value > 0 then return value end
  return M.DEFAULT_LARGE_FILE
end

-- The editor manager, nil before the main frame exists.
function M.editors()
  local frame = Quillmere.GetMainFrame()
  return frame and frame:GetEditorManager()
end

-- The view of the current tab, nil when there is none.
function M.current_view()
  local editors = M.editors()
  return editors and editors:GetCurrentScintillaView()
end

-- The full path of the view's file; nil for an unnamed document, which
-- answers with its tab's text instead.
function M.file_of(view)
  local path = view and view:GetFilePath()
  if path and path:sub(1, 1) == "/" then return path end
  return nil
end

-- A number that tells one editing control from every other live one.
function M.control_id(control)
  return control:SendMsg(M.SCI_GETIDENTIFIER, 0, 0)
end

-- Makes a table of the extension's methods reachable under its id: the
-- program finds an extension's table as the global named by its id.
function M.extension(id, methods)
  _G[id] = methods
  return methods
end

return M
