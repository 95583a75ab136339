-- Loading and saving the documents of the editor tabs, and the files the
-- context preview shows.
--
-- A document is read as UTF-8 (with or without a byte-order mark) or, when
-- its bytes are not UTF-8, as Latin-1; the encoding name is kept on the view
-- and the file's line-end style becomes the control's. Saving writes the text
-- back the same way (see qmcommon/saver.lua).
-- The suite's shared modules live in common/lib, beside this plugin's folder.
dofile((debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or ".") .. "/../lib/qmcommon/libpath.lua")

local suite = require "qmcommon.suite"
local loader = require "qmcommon.loader"
local saver = require "qmcommon.saver"

local Q = Quillmere
local text = require "qmcommon.text"

-- A new view runs its set-up twice, loading each time; the second pass finds
-- the text of the first in place. The suite remembers, per control, what it
-- loaded and whether a set-up pass is under way, so the second pass does not
-- read the file again while the file keeps the size it was read with. A
-- reload (the file changed on disk) comes without a set-up pass and always
-- reads the file, as one step the user can undo: the tab may hold edits
-- that the file on disk does not. Undone, the step gives the view back the
-- encoding its text had (the editor view hears it from the step's mark), so
-- that a save writes the bytes the file had; redone, the file's.
local loaded = {}      -- control id -> { path = ..., length = ..., size = ... }
local setting_up = {}  -- control id -> true between init_scintilla and init_buffer

local function already_loaded(view, id, path)
  local last = loaded[id]
  return setting_up[id] and last ~= nil and last.path == path and last.length > 0
    and view:SendMsg(Q.SCI_GETLENGTH, 0, 0) == last.length
    and view:SendMsg(Q.SCI_GETMODIFY, 0, 0) == 0
    and loader.file_size(path) == last.size
end

suite.extension("qmcommon_files_setup", {
  init = function(view)
    setting_up[suite.control_id(view)] = true
  end,
})

suite.extension("qmcommon_files_setup_done", {
  init = function(view)
    setting_up[suite.control_id(view)] = nil
  end,
})

suite.extension("qmcommon_file_load", {
  load = function(view, path)
    local id = suite.control_id(view)
    if already_loaded(view, id, path) then
      setting_up[id] = nil
      return true
    end
    local reload = not setting_up[id]
    setting_up[id] = nil
    loaded[id] = nil
    local info, why, kind = loader.fill(view, path, reload, reload and view:GetEncoding() or nil)
    if not info then
      -- A load the program stopped (a request to end, the window or the
      -- tab closed) failed in nothing: the program says what becomes of
      -- the file (its tab closed, or the file opened again).
      if kind == "stopped" then return false end
      -- The tab the user opened stays empty, or a reloaded tab keeps its
      -- text: the box says which and why, where the user looks.
      local failure = reload
        and ("%s was not reloaded: %s. Its tab keeps the text it had."):format(path, why)
        or ("Cannot open %s: %s."):format(path, why)
      suite.log(failure)
      suite.alert(failure)
      return false
    end
    view:SetEncoding(info.encoding)
    loaded[id] = { path = path, length = view:SendMsg(Q.SCI_GETLENGTH, 0, 0), size = info.size }
    return true
  end,
})

-- A save that cannot be done as asked offers the user its way out, in the
-- box that says why; Cancel is the default and nothing is written without
-- the user's choice. Both ways may be needed in turn (a Latin-1 document
-- with a euro sign in a read-only folder).
local ways_out = {
  latin1 = {
    proceed = "Save as UTF-8",
    question = "Cannot save %s as Latin-1: %s.\n\nSave it as UTF-8 instead? Later saves keep UTF-8.",
  },
  folder = {
    proceed = "Overwrite in place",
    question = "Cannot save %s safely: its folder takes no new file (%s).\n\n"
      .. "Overwrite the file in place instead? This is not atomic: a save that fails half-way "
      .. "(a full disk, a crash) leaves the file partly written.",
  },
}

suite.extension("qmcommon_file_save", {
  save = function(view, path, encoding)
    local how
    while true do
      local ok, why, kind = saver.save(view, path, encoding, how)
      if ok then
        if encoding ~= view:GetEncoding() then view:SetEncoding(encoding) end
        return true
      end
      local failure = ("Cannot save %s: %s."):format(path, why)
      -- Another program changed the file while it was saved: the program
      -- asked the user, who kept it as it is.
      if kind == "changed" then
        suite.log(failure)
        return false
      end
      local way = ways_out[kind]
      if not way or (kind == "folder" and how) then
        suite.log(failure)
        suite.alert(failure)
        return false
      end
      if not suite.ask(way.question:format(path, why), way.proceed) then
        suite.log(failure)
        return false
      end
      if kind == "latin1" then encoding = text.UTF8 else how = "in place" end
    end
  end,
})

-- The context preview shows a file read the same way as an editor tab.
suite.extension("qmcommon_preview_load", {
  load = function(control, path)
    local info, why = loader.fill(control, path)
    if not info then
      suite.log(("Cannot show %s: %s."):format(path, why))
      return false
    end
    return true
  end,
})
