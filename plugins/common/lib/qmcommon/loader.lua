-- Reads a file into an editing control: the editor tabs and the context
-- preview both load through here. Only the control's raw messages are used,
-- so any control an extension point hands in will do.
--
-- The suite's native module reads the file once, in one call, checking
-- each piece (encoding, line ends, whether it is text at all: see
-- qmsave.fill) as it hands it to the control, with no Lua code between its
-- messages: a file it cannot take leaves the control's text as it was (a
-- small one untouched, a large one put back), and a load is never ended
-- half-way by a plugin's call budget. A file whose bytes change while it is
-- read is not taken; one that only gained or lost a link, or changed its
-- mode or owner, is.
--
-- A first load fills with undo collection off and leaves no history. A
-- reload replaces text the user may have edited: it is one undoable step, so
-- that undo brings the edits back, and the file is read whole before that
-- step is made, so that a reload refused leaves the text, its save point and
-- its steps to undo and redo as they were.
--
-- The control's modification notifications are off while the bulk of the
-- text goes in: each insertion would be converted by the toolkit and
-- answered by the editor view (tab title, line_added, symbol view). The last
-- piece goes in with them on again, so that whoever listens hears once that
-- the text came. The control is given room for edits after the text, so that
-- the first key typed does not reallocate the whole document.
local suite = require "qmcommon.suite"
local qmsave = require "qmsave"

local M = {}

-- The size of the file in bytes, or nil when it cannot be opened.
function M.file_size(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local size = file:seek("end")
  file:close()
  return size
end

local NUL_REFUSED = "it holds NUL bytes (a UTF-16 or binary file), which the editor does not open"
local TOO_LARGE = "as UTF-8 it grows beyond the 2 GiB the editor holds"
-- What qmsave says of a file whose bytes changed under it.
local CHANGED = "the file changed while it was read"

-- The reason a refusal of qmsave gives, in the suite's words.
local function reason(path, kind, detail)
  if kind == "open" then return ("%s: %s"):format(path, detail) end
  if kind == "nul" then return NUL_REFUSED end
  if kind == "grown" then return TOO_LARGE end
  if kind == "size" then
    return ("it is %d bytes long; the editor holds less than 2 GiB"):format(detail)
  end
  if kind == "stopped" then return "its load was stopped before it ended (the editor or its tab was closed)" end
  if kind == "unreadable" and detail == CHANGED then return "it changed while it was read" end
  return "it cannot be read"
end

-- Fills the control with the file's text, replacing what it held; with
-- undoable, as one step of the undo history, which gives the document back
-- the encoding `was` (the one the replaced text had) when it is undone and
-- the file's when it is redone. Returns what the check found
-- ({ encoding, eol, bom, size = the file's bytes }), or nil, a reason and
-- qmsave's kind of refusal ("stopped" for a load the program stopped, as it
-- was asked to end or the tab was closed: nothing is wrong with the file).
function M.fill(control, path, undoable, was)
  local info, kind, detail = qmsave.fill(control, path, undoable, suite.MAX_DOCUMENT, was)
  if not info then return nil, reason(path, kind, detail), kind end
  return info
end

return M
