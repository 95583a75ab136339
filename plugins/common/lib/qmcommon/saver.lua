-- Writes a document back to its file in the encoding it was read in, with
-- the line ends the control holds.
--
-- The text is that of the very view the extension point handed in, read in
-- large ranges as the control holds its bytes (GetBytes), whatever the locale.
-- The file is replaced in one step by the qmsave module: the bytes go to a
-- temporary file beside the target, created exclusively under a name no one
-- can guess and never through a link, synced to the disk, given the old
-- file's owner, group and permission bits where the user may, and renamed
-- over the target. So a failed save leaves the old file as it was, a link
-- stays a link to the file it names, and every failure comes back with the
-- system's reason.
--
-- Two failures have a way out that only the user may choose, so they come
-- back with a kind beside the reason: "latin1" when the text holds a
-- character Latin-1 cannot hold (it can be saved as UTF-8), and "folder"
-- when the file may be written but its folder takes no new file (it can be
-- written in place, not in one step).
local text = require "qmcommon.text"

local Q = Quillmere
local M = {}

-- How much text is read from the control at a time.
M.CHUNK = 1024 * 1024

-- A piece cut at the end of a range may end inside a character; the
-- conversion to Latin-1 needs whole ones. Splits off an unfinished last
-- character, which goes with the next piece.
local function split_unfinished(piece)
  for back = 1, math.min(3, #piece) do
    local b = piece:byte(#piece - back + 1)
    if b < 0x80 then break end
    if b >= 0xC0 then
      local needed = b >= 0xF0 and 4 or b >= 0xE0 and 3 or 2
      if back < needed then return piece:sub(1, #piece - back), piece:sub(#piece - back + 1) end
      break
    end
  end
  return piece, ""
end

-- Calls write(piece, from) with the view's bytes, a range at a time; from is
-- the position of the piece's first byte. With whole_characters no piece
-- ends inside a character.
function M.each_piece(view, write, whole_characters)
  local length = view:SendMsg(Q.SCI_GETLENGTH, 0, 0)
  local from, carried = 0, ""
  local position = 0
  while position < length do
    local to = math.min(position + M.CHUNK, length)
    local piece = carried .. view:GetBytes(position, to)
    position = to
    if whole_characters and position < length then
      piece, carried = split_unfinished(piece)
    else
      carried = ""
    end
    write(piece, from)
    from = from + #piece
  end
end

-- Raised for a character Latin-1 cannot hold: the reason and its kind.
local function latin1_failure(line)
  return { why = ("line %d holds a character that Latin-1 cannot hold; the file is left as it was"):format(line),
           kind = "latin1" }
end

-- Writes the view's text in the encoding; raises an error with the reason
-- when a character cannot be written or the file takes no more bytes.
local function write_text(writer, view, encoding)
  local function put(bytes)
    local ok, why = writer:write(bytes)
    if not ok then error(why, 0) end
  end
  if encoding == text.UTF8_BOM then put(text.BOM) end
  local latin1 = encoding == text.LATIN1
  M.each_piece(view, function(piece, from)
    if latin1 then
      local converted, offset = text.utf8_to_latin1(piece)
      if not converted then
        local line = view:SendMsg(Q.SCI_LINEFROMPOSITION, from + offset - 1, 0) + 1
        error(latin1_failure(line), 0)
      end
      piece = converted
    end
    put(piece)
  end, latin1)
end

-- The native module is required at the first save, not when the suite
-- loads: without it documents still open, and a save says what is missing.
local function saving_module()
  local ok, module = pcall(require, "qmsave")
  if ok and type(module) == "table" then return module end
  return nil
end

-- Saves the text of view (the view the extension point handed in) to path;
-- how is nil, or "in place" to rewrite the file itself (the user's choice
-- for a folder that takes no new file). Returns true, or nil, a reason and
-- the kind of a failure with a way out ("latin1", "folder"; nil for others).
function M.save(view, path, encoding, how)
  local canonical = text.canonical_encoding(encoding)
  if not canonical then return nil, ("the encoding %q is not one the editor can write"):format(encoding) end
  local qmsave = saving_module()
  if not qmsave then return nil, "the program's qmsave module cannot be loaded; the file is left as it was" end
  -- In place, a character found unwritable half-way would leave the file
  -- cut: the whole text is checked before the file is opened.
  if how == "in place" and canonical == text.LATIN1 then
    local ok, failure = pcall(write_text, { write = function() return true end }, view, canonical)
    if not ok then return nil, failure.why, failure.kind end
  end
  local writer, why, kind = qmsave.open(path, how)
  if not writer then return nil, why, kind end
  local ok, failure = pcall(write_text, writer, view, canonical)
  if ok then ok, failure = writer:commit() end
  if not ok then
    writer:discard()
    if type(failure) == "table" then return nil, failure.why, failure.kind end
    return nil, tostring(failure)
  end
  return true
end

return M
