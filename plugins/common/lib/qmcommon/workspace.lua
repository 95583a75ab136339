-- Making and finding files, and the outline of a Lua document:
-- * File - New opens the Add New Item dialog with the suite's templates; a
--   new file is made only where no file is, then opened in a tab, so it has
--   a name, its colours and a place to be saved;
-- * the File list holds the regular files of the current document's folder
--   (of the folder the editor was started in while no document is open);
--   choosing one opens it;
-- * the Symbol view lists the functions of a Lua document; choosing one goes
--   to its line. Other languages leave it empty.
-- The extensions are those of plugins/common/workspace; File - New
-- (menus.lua) calls new_file.

local suite = require "qmcommon.suite"
local folder = require "qmcommon.folder"
local languages = require "qmcommon.languages"

local Q = Quillmere
local M = {}

local manager = suite.editors
local current_view = suite.current_view
local file_of = suite.file_of

-- The folder the editor was started in: the program itself works in its own
-- folder, so it is the one the starting shell recorded; the home folder when
-- that is not a folder. Chosen once: a folder whose look has not answered
-- yet (a busy machine, a slow or stalled mount) is kept, and the File list
-- fills once it answers or says that it does not.
function M.launch_folder()
  if M.launched then return M.launched end
  M.launched = "/"
  for _, candidate in ipairs({ os.getenv("PWD"), os.getenv("HOME") }) do
    local is, why = folder.is_folder(candidate)
    if is or why == "timeout" then
      M.launched = candidate
      break
    end
  end
  return M.launched
end

-- The folder of the current document, else the launch folder.
function M.working_folder()
  local path = file_of(current_view())
  return path and folder.parent(path) or M.launch_folder()
end

-- ---- New ----

-- The templates, in the order the dialog lists them. A name typed without
-- any "." gets the template's extension.
M.templates = {
  { id = "text", label = "Plain text", extension = "txt", body = "",
    description = "An empty text file." },
  { id = "c", label = "C source", extension = "c", body = "#include <stdio.h>\n",
    description = "A C source file (.c)." },
  { id = "cpp", label = "C++ source", extension = "cpp", body = "#include <iostream>\n",
    description = "A C++ source file (.cpp)." },
  { id = "lua", label = "Lua script", extension = "lua", body = "local M = {}\n",
    description = "A Lua script (.lua)." },
  { id = "python", label = "Python script", extension = "py", body = "#!/usr/bin/env python3\n",
    description = "A Python script (.py)." },
  { id = "make", label = "Makefile", extension = "mk", body = "all:\n",
    description = "A makefile: the name Makefile, or any name with .mk." },
}

local PRODUCT, CATEGORY = "Files", "New file"

local by_id = {}
for _, template in ipairs(M.templates) do by_id[template.id] = template end

-- The template's line for the dialog: product, category, icon, label,
-- description and id, separated by "\r" (none of them may be empty).
-- The picture of every template: the program's, found beside the program or
-- from the suite's own place below its plugins folder.
local ICON = "/rc/image/16x16/filenew.png"
local function icon_path()
  local here = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
  for _, base in ipairs({ Q.GetInstallPath(), here .. "/../../../.." }) do
    local file = io.open(base .. ICON, "rb")
    if file then
      file:close()
      return base .. ICON
    end
  end
  -- Not empty: an empty field would move the later ones up.
  return Q.GetInstallPath() .. ICON
end

function M.template_line(template)
  M.icon = M.icon or icon_path()
  local icon = M.icon
  return table.concat({ PRODUCT, CATEGORY, icon, template.label, template.description, template.id }, "\r")
end

local makefile_names = { Makefile = true, makefile = true, GNUmakefile = true }

-- The file name for a typed name; nil and a reason for a name that cannot be
-- one.
function M.file_name(template, name)
  if name == "" then return nil, "The name is empty." end
  if name:find("/", 1, true) then
    return nil, "A name cannot hold a \"/\": choose the folder under Location."
  end
  if name == "." or name == ".." then return nil, ("%q names a folder, not a file."):format(name) end
  -- A name with an extension, or one beginning with "." (.gitignore), is
  -- taken as it stands.
  if name:find(".", 1, true) or (template.id == "make" and makefile_names[name]) then return name end
  return name .. "." .. template.extension
end

-- Creates the file of the template in the location and opens it. A refusal
-- is raised as an error without a position: the dialog shows its text and
-- stays open, so the user can choose another name.
function M.add(id, name, location)
  local template = by_id[id]
  if not template then return false end
  local file, why = M.file_name(template, name)
  if not file then error(why, 0) end
  if location:sub(1, 1) ~= "/" then
    error(("The location %q is not a full path: it must begin with \"/\"."):format(location), 0)
  end
  local path = folder.join(location, file)
  local made, reason = folder.create(path, template.body)
  if not made then
    if reason == "exists" then
      error(("%s already exists; it is left as it is. Choose another name."):format(path), 0)
    end
    if reason == "timeout" then
      error(("%s cannot be made: the folder did not answer within %d ms. The file may still appear there."):format(
        path, folder.CREATE_WAIT_MS), 0)
    end
    error(("%s cannot be made: %s."):format(path, reason), 0)
  end
  -- The list of that folder is made again with the new file in it.
  M.listed = nil
  -- The file is there now: the dialog closes whether or not it opens. Opened
  -- from File - New, it opens once the dialog has gone: a window manager
  -- gives the keys back to the frame only then.
  if M.asking then
    M.made = path
  else
    M.open_made(path)
  end
  return true
end

-- The new file opens with the caret after the template's text, where the
-- user goes on writing.
function M.open_made(path)
  local editors = manager()
  if not (editors and editors:Open(path)) then
    local text = ("%s was made but cannot be opened."):format(path)
    suite.log(text)
    suite.alert(text)
    return
  end
  local view = current_view()
  if view then view:SendMsg(Q.SCI_DOCUMENTEND, 0, 0) end
end

-- File - New: the dialog starts in the folder of the current document.
function M.new_file()
  M.asking, M.made = true, nil
  local ok, failure = pcall(Q.CGW.ShowAddNewItemDlg, M.working_folder())
  M.asking = false
  if M.made then M.open_made(M.made) end
  M.made = nil
  if not ok then error(failure, 0) end
end

for _, template in ipairs(M.templates) do
  suite.extension("qmcommon_new_" .. template.id, {
    register = function() return M.template_line(template) end,
  })
end

suite.extension("qmcommon_new_add", {
  onadd = function(id, name, location) return M.add(id, name, location) end,
})

-- ---- File list ----

local TAG = "folder"

-- The folder the File list shows (nil before the first listing), and what
-- it shows of it: a look that finds the same files changes nothing.
M.listed = nil
local shown = nil
-- The folder whose listing has not come yet: the view calls again until it
-- comes, so the list fills by itself.
local waiting = nil
-- The folders said not to answer, until they do: looking at one again does
-- not say so again.
local unanswered = {}
-- The folders said to hold more files than the list takes: once each.
local told_partial = {}

-- How soon a folder whose listing has not come is looked at again: soon
-- while it may only be slow, seldom once it was said not to answer. A look
-- then waits for nothing.
M.AGAIN_MS = 200
M.SILENT_AGAIN_MS = 2000

local function same_files(a, b)
  if not (a and b) or a.path ~= b.path or a.more ~= b.more or #a.names ~= #b.names then return false end
  for i = 1, #a.names do
    if a.names[i] ~= b.names[i] or a.sizes[i] ~= b.sizes[i] or a.times[i] ~= b.times[i] then return false end
  end
  return true
end

-- The current document's name when it lies in the folder: the list holds it
-- wherever it falls in a folder larger than the list.
local function document_in(path)
  local document = file_of(current_view())
  if document and folder.parent(document) == path then return document:match("[^/]*$") end
  return nil
end

-- A listing that has not come: the rows of another folder would mislead,
-- those of this one stay until it comes. Only a folder that has given
-- nothing for several seconds is said not to answer.
local function wait_for(list, path, silent)
  if path ~= M.listed then
    M.listed, shown = nil, nil
    list:Clear()
    list:Update()
  end
  waiting = path
  if silent >= folder.SILENT_MS and not unanswered[path] then
    unanswered[path] = true
    suite.log(("The File list does not show %s: the folder did not answer."):format(path))
  end
  list:LookAgainIn(unanswered[path] and M.SILENT_AGAIN_MS or M.AGAIN_MS)
end

-- Lists the folder's files unless the list shows it already; again looks at
-- the folder the list shows once more, for files made or removed from
-- outside. The rows, the selected one and the filter stay while nothing
-- changed. A look waits `wait` ms (folder.WAIT_MS when not given) at most.
function M.show_folder(path, again, wait)
  if not path or ((path == M.listed or path == waiting) and not again) then return end
  local list = Q.CGW.GetFilelistView()
  if not list then return end
  local wanted = document_in(path)
  local names, more, sizes, times = folder.files(path, nil, wanted, wait)
  if not names then return wait_for(list, path, sizes or 0) end
  waiting = nil
  unanswered[path] = nil
  local files = { path = path, names = names, more = more, sizes = sizes, times = times }
  if path == M.listed and same_files(files, shown) then return end
  M.listed, shown = path, files
  list:Clear()
  for i, name in ipairs(names) do list:AddFile(folder.join(path, name), TAG, sizes[i], times[i]) end
  list:Update()
  if more and not told_partial[path] then
    told_partial[path] = true
    suite.log(("The File list holds only part of %s: the folder has more than %d files, and the list shows "
      .. "the first %d by name%s."):format(path, folder.LIMIT, folder.LIMIT,
      #names > folder.LIMIT and ", and the open document" or ""))
  end
end

-- The view calls again while a listing has not come: the list's folder is
-- looked at without waiting, the answer taken up when it is there.
function M.take_up()
  if not waiting then return end
  local path = M.working_folder()
  if path ~= waiting then
    waiting = nil
    return
  end
  M.show_folder(path, true, 0)
end

suite.extension("qmcommon_filelist_waiting", {
  onnotify = function() M.take_up() end,
})

-- The File list's folder looked at once more: files made from a shell show
-- when the user comes back to the window.
function M.look_again()
  if not M.started then return end
  M.show_folder(M.working_folder(), true)
end

suite.extension("qmcommon_filelist_again", {
  onactivated = function() M.look_again() end,
})

suite.extension("qmcommon_filelist_open", {
  onnotify = function(path)
    local editors = manager()
    if editors and not editors:Open(path) then suite.log(("Cannot open %s: it is gone."):format(path)) end
  end,
})

-- ---- Symbol view ----

local parlune

local function outline(text)
  parlune = parlune or require "parlune"
  return parlune.parse(text)
end

-- The outline is made again after every added line; above this many bytes
-- that would hold up typing, and the view stays empty.
M.OUTLINE_LIMIT = 2 * 1024 * 1024
local told_too_large = {}

-- Whether the Symbol view holds an outline shown here. The program makes
-- the view only when it is first wanted, so a view that was never filled is
-- not asked for just to be emptied.
local outlined = false

local function clear_symbols()
  if not outlined then return end
  local symbols = Q.CGW.GetSymbolView()
  if symbols then symbols:Clear() end
  outlined = false
end

function M.show_symbols(view)
  local path = file_of(view)
  if not path or languages.of_path(path) ~= "lua" then
    clear_symbols()
    return
  end
  local length = view:SendMsg(Q.SCI_GETLENGTH, 0, 0)
  if length > M.OUTLINE_LIMIT then
    clear_symbols()
    if not told_too_large[path] then
      told_too_large[path] = true
      suite.log(("The Symbol view shows no functions of %s: it is larger than %d bytes."):format(path,
        M.OUTLINE_LIMIT))
    end
    return
  end
  local symbols = Q.CGW.GetSymbolView()
  if not symbols then return end
  symbols:Update(outline(view:GetTarget(0, length)))
  outlined = true
end

-- The document the views were last filled for: another one means a tab was
-- chosen, and its folder is looked at again.
local filled_for = nil

-- Another tab became current, or lines were added: both views follow the
-- current document.
suite.extension("qmcommon_views_fill", {
  fill = function()
    local view = current_view()
    local path = file_of(view)
    if path then M.show_folder(folder.parent(path), path ~= filled_for) end
    filled_for = path
    M.show_symbols(view)
  end,
})

suite.extension("qmcommon_symbol_goto", {
  onactivated = function(line)
    local editors = manager()
    local view = current_view()
    local path = file_of(view)
    if not (path and line and line >= 1) then return end
    -- The editor manager scrolls the line into sight and gives the editor the
    -- focus; the caret then stands at the line's start.
    editors:GotoLine(path, line - 1)
    view:SendMsg(Q.SCI_GOTOLINE, line - 1, 0)
  end,
})

-- ---- start ----

-- Once the main frame shows: the File list shows the launch folder unless a
-- document's folder came first, and the Workspace pane shows the File list
-- while no solution is open.
function M.start()
  if M.started or not Q.GetMainFrame() then return end
  M.started = true
  if not M.listed then M.show_folder(M.launch_folder()) end
  local projects = Q.CGW.GetProjectView()
  if projects and projects:IsEmpty() then
    Q.CGW.SelectFilelistView()
    -- Selecting the page puts the focus in its filter box; a document opened
    -- at start keeps it.
    local path = file_of(current_view())
    if path then manager():Open(path) end
  end
end

-- The suite's name, for the splash and the catalogs. The program asks for
-- it while it starts and again right after the main frame is shown, which is
-- when the views are first filled.
suite.extension("qmcommon_suite_name", {
  get_suite_name = function()
    local ok, failure = pcall(M.start)
    if not ok then suite.log("The File list could not be filled: " .. tostring(failure)) end
    return "common"
  end,
})

return M
