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

local function append(control, piece)
  control:SendMsg(Q.SCI_APPENDTEXT, #piece, piece)
end

-- Fills the control with the file's text, replacing what it held; with
-- undoable, as one step of the undo history. Returns what the scan found
-- ({ encoding, eol, ... }), or nil and a reason.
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
  control:SendMsg(Q.SCI_CLEARALL, 0, 0)
  -- One allocation for the whole text instead of repeated growth.
  control:SendMsg(Q.SCI_ALLOCATE, size + 1, 0)
  file:seek("set", info.bom and #text.BOM or 0)
  local total, failure = 0, nil
  for piece in pieces(file) do
    if latin1 then piece = text.latin1_to_utf8(piece) end
    total = total + #piece
    if total > suite.MAX_DOCUMENT then
      failure = "as UTF-8 it grows beyond the 2 GiB the editor holds"
      break
    end
    append(control, piece)
  end
  file:close()
  if failure then control:SendMsg(Q.SCI_CLEARALL, 0, 0) end
  if undoable then
    control:SendMsg(Q.SCI_ENDUNDOACTION, 0, 0)
  else
    control:SendMsg(Q.SCI_SETUNDOCOLLECTION, 1, 0)
    control:SendMsg(Q.SCI_EMPTYUNDOBUFFER, 0, 0)
  end
  control:SendMsg(Q.SCI_SETEOLMODE, info.eol, 0)
  if readonly then control:SendMsg(Q.SCI_SETREADONLY, 1, 0) end
  if failure then return nil, failure end
  return info
end

return M
