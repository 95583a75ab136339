-- Reads a file into an editing control: the editor tabs and the context
-- preview both load through here. Only the control's raw messages are used,
-- so any control an extension point hands in will do.
--
-- A file is read in pieces, never whole in a Lua string. Into an empty
-- control it is read once, scanned as it goes in (encoding, line ends,
-- whether it is text at all); a file that turns out not to be UTF-8 is read
-- again as Latin-1, and one with a NUL byte leaves the control empty. A
-- control that holds text is first scanned, then filled, so that a file it
-- cannot take leaves that text alone.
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

local NUL_REFUSED = "it holds NUL bytes (a binary file), which the editor cannot hold"
local TOO_LARGE = "as UTF-8 it grows beyond the 2 GiB the editor holds"

-- Appends the file's pieces from the offset on, converted from Latin-1 when
-- asked, all but the last one; returns that last one (nil for none), or
-- false and a reason.
local function copy(control, file, offset, latin1)
  file:seek("set", offset)
  local total, last = 0, nil
  for piece in pieces(file) do
    if latin1 then piece = text.latin1_to_utf8(piece) end
    total = total + #piece
    if total > suite.MAX_DOCUMENT then return false, TOO_LARGE end
    if last then append(control, last) end
    last = piece
  end
  return last
end

-- One pass into an empty control: each piece is scanned and appended as it
-- is. Returns what the scan found and the piece held back, or nil and a
-- reason. A file that is not UTF-8 is copied again, converted.
local function copy_scanning(control, file)
  file:seek("set", 0)
  local scanner = text.scanner()
  local head = file:read(#text.BOM) or ""
  local offset = head == text.BOM and #text.BOM or 0
  scanner:feed(head)
  local last, raw = nil, true
  if offset == 0 and head ~= "" then last = head end
  for piece in pieces(file) do
    scanner:feed(piece)
    if scanner.nul then return nil, NUL_REFUSED end
    -- Beyond the first byte that is no UTF-8 the file is only scanned.
    raw = raw and (scanner.utf8 or scanner.bom)
    if raw then
      if last then append(control, last) end
      last = piece
    end
  end
  local info = scanner:finish()
  if info.nul then return nil, NUL_REFUSED end
  if info.encoding ~= text.LATIN1 then return info, last end
  control:SendMsg(Q.SCI_CLEARALL, 0, 0)
  local held, why = copy(control, file, 0, true)
  if held == false then return nil, why end
  return info, held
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
  local info
  if control:SendMsg(Q.SCI_GETLENGTH, 0, 0) > 0 then
    file:seek("set", 0)
    info = scan(file)
    if info.nul then
      file:close()
      return nil, NUL_REFUSED
    end
  end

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
  local last, failure
  if info then
    last, failure = copy(control, file, info.bom and #text.BOM or 0, info.encoding == text.LATIN1)
    if last == false then last = nil else failure = nil end
  else
    info, last = copy_scanning(control, file)
    if not info then failure, last = last, nil end
  end
  file:close()
  if failure then control:SendMsg(Q.SCI_CLEARALL, 0, 0) end
  control:SendMsg(Q.SCI_SETMODEVENTMASK, mask, 0)
  if last then append(control, last) end
  if undoable then
    control:SendMsg(Q.SCI_ENDUNDOACTION, 0, 0)
  else
    control:SendMsg(Q.SCI_SETUNDOCOLLECTION, 1, 0)
    control:SendMsg(Q.SCI_EMPTYUNDOBUFFER, 0, 0)
  end
  if failure then
    if readonly then control:SendMsg(Q.SCI_SETREADONLY, 1, 0) end
    return nil, failure
  end
  control:SendMsg(Q.SCI_SETEOLMODE, info.eol, 0)
  control:SendMsg(Q.SCI_SETSAVEPOINT, 0, 0)
  if readonly then control:SendMsg(Q.SCI_SETREADONLY, 1, 0) end
  info.size = size
  return info
end

return M
