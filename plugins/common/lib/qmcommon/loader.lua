-- Reads a file into an editing control: the editor tabs and the context
-- preview both load through here. Only the control's raw messages are used,
-- so any control an extension point hands in will do.
--
-- The file is read twice in pieces: first to learn its encoding, line ends
-- and whether it is text at all, then to fill the control. Neither pass
-- holds the whole file in a Lua string.
--
-- A first load fills with undo collection off and leaves no history. A
-- reload replaces text the user may have edited: it is one undoable step, so
-- that undo brings the edits back.
--
-- The control's modification notifications are off while the pieces go in:
-- each one would be converted by the toolkit and answered by the editor
-- view (tab title, line_added, symbol view), hundreds of times for a large
-- file. The last piece goes in with them on again, so that whoever listens
-- hears once that the text came.
local text = require "qmcommon.text"
local suite = require "qmcommon.suite"

local Q = Quillmere
local M = {}

-- Lua 5.1 builds a string read from a file in 8 KiB steps, merging them as it
-- goes: reads of 64 KiB cost a fraction of what 1 MiB reads cost, and the
-- control takes a 64 KiB piece as cheaply as a larger one.
M.PIECE = 64 * 1024

local function pieces(file)
  return function() return file:read(M.PIECE) end
end

-- What the first pass learns of the file: see text.scanner.
local function scan(file)
  local scanner = text.scanner()
  for piece in pieces(file) do scanner:feed(piece) end
  return scanner:finish()
end

-- The size of the file in bytes, or nil when it cannot be opened.
function M.file_size(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local size = file:seek("end")
  file:close()
  return size
end

local function append(control, piece)
  control:SendMsg(Q.SCI_APPENDTEXT, #piece, piece)
end

-- Fills the control with the file's text, replacing what it held; with
-- undoable, as one step of the undo history. Returns what the scan found
-- ({ encoding, eol, ... }) with the file's size in bytes (size), or nil and
-- a reason.
function M.fill(control, path, undoable)
  local file, why = io.open(path, "rb")
  if not file then return nil, why end
  local size = file:seek("end")
  if not size then
    file:close()
    return nil, "it cannot be read"
  end
  if size > suite.MAX_DOCUMENT then
    file:close()
    return nil, ("it is %d bytes long; the editor holds less than 2 GiB"):format(size)
  end
  file:seek("set", 0)
  local info = scan(file)
  if info.nul then
    file:close()
    return nil, "it holds NUL bytes (a binary file), which the editor cannot hold"
  end

  local latin1 = info.encoding == text.LATIN1
  local readonly = control:SendMsg(Q.SCI_GETREADONLY, 0, 0) ~= 0
  control:SendMsg(Q.SCI_SETREADONLY, 0, 0)
  if undoable then
    control:SendMsg(Q.SCI_BEGINUNDOACTION, 0, 0)
  else
    control:SendMsg(Q.SCI_SETUNDOCOLLECTION, 0, 0)
  end
  -- Text a reload replaces is reported gone as before.
  control:SendMsg(Q.SCI_CLEARALL, 0, 0)
  local mask = control:SendMsg(Q.SCI_GETMODEVENTMASK, 0, 0)
  control:SendMsg(Q.SCI_SETMODEVENTMASK, 0, 0)
  -- One allocation for the whole text instead of repeated growth.
  control:SendMsg(Q.SCI_ALLOCATE, size + 1, 0)
  file:seek("set", info.bom and #text.BOM or 0)
  local total, failure, last = 0, nil, nil
  for piece in pieces(file) do
    if latin1 then piece = text.latin1_to_utf8(piece) end
    total = total + #piece
    if total > suite.MAX_DOCUMENT then
      failure = "as UTF-8 it grows beyond the 2 GiB the editor holds"
      break
    end
    if last then append(control, last) end
    last = piece
  end
  file:close()
  control:SendMsg(Q.SCI_SETMODEVENTMASK, mask, 0)
  if failure then
    control:SendMsg(Q.SCI_CLEARALL, 0, 0)
  elseif last then
    append(control, last)
  end
  if undoable then
    control:SendMsg(Q.SCI_ENDUNDOACTION, 0, 0)
  else
    control:SendMsg(Q.SCI_SETUNDOCOLLECTION, 1, 0)
    control:SendMsg(Q.SCI_EMPTYUNDOBUFFER, 0, 0)
  end
  control:SendMsg(Q.SCI_SETEOLMODE, info.eol, 0)
  if not failure then control:SendMsg(Q.SCI_SETSAVEPOINT, 0, 0) end
  if readonly then control:SendMsg(Q.SCI_SETREADONLY, 1, 0) end
  if failure then return nil, failure end
  info.size = size
  return info
end

return M
