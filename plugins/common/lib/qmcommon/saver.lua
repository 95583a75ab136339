-- Writes a document back to its file in the encoding it was read in, with
-- the line ends the control holds. The text goes to a temporary file beside
-- the target, which is flushed to the disk and then renamed over the target,
-- so a failed save leaves the old file as it was. The target keeps its
-- permission bits, and a symbolic link stays a link to the file it names.
local text = require "qmcommon.text"

local Q = Quillmere
local M = {}

-- How much text is read from the control at a time.
M.CHUNK = 1024 * 1024

-- A path as one word of a shell command line.
local function quote(s)
  return "'" .. (s:gsub("'", "'\\''")) .. "'"
end

-- The file the path names (links resolved), its permission bits ("644") and
-- whether it may be written; mode is nil for a file that does not exist yet.
function M.inspect(path)
  local command = "p=" .. quote(path) .. "; readlink -fz -- \"$p\"; printf '\\n';"
    .. " if [ -e \"$p\" ]; then stat -L -c %a -- \"$p\"; [ -w \"$p\" ] && echo writable; fi"
  local pipe = io.popen(command .. " 2>/dev/null", "r")
  local answer = pipe and pipe:read("*a") or ""
  if pipe then pipe:close() end
  local target, rest = answer:match("^(.-)%z\n(.*)$")
  if not target or target == "" then target, rest = path, answer end
  local mode = rest:match("^(%d+)\n")
  return target, mode, rest:find("writable", 1, true) ~= nil
end

-- The folder a path lies in.
local function folder_of(path)
  return path:match("^(.*)/[^/]*$") or "."
end

-- The system's reason alone: io.open puts the file's name before it, and
-- the user knows nothing of the temporary file.
local function system_reason(why, name)
  local prefix = name .. ": "
  if why and why:sub(1, #prefix) == prefix then return why:sub(#prefix + 1) end
  return why
end

local function temporary_beside(target)
  local folder, name = target:match("^(.*)/([^/]*)$")
  if not folder then folder, name = ".", target end
  for attempt = 1, 100 do
    local candidate = ("%s/.%s.%d-%d.qmsave"):format(folder, name, os.time() % 100000, math.random(1, 999999))
    local existing = io.open(candidate, "rb")
    if not existing then return candidate end
    existing:close()
  end
  return nil
end

-- Reading the text back. The editor manager's view object gives ranges of
-- text through GetTarget, converted through the locale's multibyte form:
-- with a UTF-8 locale those are the control's own bytes. Any range that does
-- not come back whole (another locale, bytes that are no UTF-8) is read
-- byte by byte through the raw messages instead, so the bytes written are
-- always those the control holds.
local function utf8_locale()
  local ctype = os.setlocale(nil, "ctype") or ""
  return ctype:lower():gsub("-", ""):find("utf8") ~= nil
end

local function byte_at(control, position)
  return control:SendMsg(Q.SCI_GETCHARAT, position, 0) % 256
end

local function bytes_of(control, from, to)
  local out = {}
  for position = from, to - 1 do
    out[#out + 1] = string.char(byte_at(control, position))
  end
  return table.concat(out)
end

-- The end of the next chunk, moved back to the start of a character.
local function chunk_end(control, from, length)
  local to = math.min(from + M.CHUNK, length)
  local back = 0
  while to < length and back < 3 do
    local b = byte_at(control, to)
    if b < 0x80 or b >= 0xC0 then break end
    to, back = to - 1, back + 1
  end
  return to
end

-- Calls write(piece) with the document's text, chunk by chunk.
function M.each_chunk(control, document, write)
  local fast = document ~= nil and utf8_locale()
  local length = control:SendMsg(Q.SCI_GETLENGTH, 0, 0)
  local from = 0
  while from < length do
    local to = chunk_end(control, from, length)
    local piece = fast and document:GetTarget(from, to) or nil
    if not piece or #piece ~= to - from then piece = bytes_of(control, from, to) end
    write(piece, from)
    from = to
  end
end

-- Writes the document's text to an open file in the encoding; raises an
-- error with a message when a character cannot be written.
local function write_text(out, control, document, encoding)
  if encoding == text.UTF8_BOM then assert(out:write(text.BOM)) end
  M.each_chunk(control, document, function(piece, from)
    if encoding == text.LATIN1 then
      local converted, offset = text.utf8_to_latin1(piece)
      if not converted then
        local line = control:SendMsg(Q.SCI_LINEFROMPOSITION, from + offset - 1, 0) + 1
        error(("line %d holds a character that Latin-1 cannot hold; the file is left as it was"):format(line), 0)
      end
      piece = converted
    end
    assert(out:write(piece))
  end)
end

-- Saves: control is the view the extension point handed in, document the
-- editor manager's object for it (nil when none was found). Returns true, or
-- nil and a reason.
function M.save(control, document, path, encoding)
  local canonical = text.canonical_encoding(encoding)
  if not canonical then return nil, ("the encoding %q is not one the editor can write"):format(encoding) end
  local target, mode, writable = M.inspect(path)
  if mode and not writable then return nil, "the file is read-only" end
  local temporary = temporary_beside(target)
  if not temporary then return nil, "no temporary file can be made beside it" end
  local out, why = io.open(temporary, "wb")
  if not out then
    return nil, ("no file can be written in %s: %s"):format(folder_of(target), system_reason(why, temporary))
  end
  local ok, failure = pcall(write_text, out, control, document, canonical)
  if ok then ok, failure = out:flush() end
  out:close()
  if ok then
    local finish = "sync -- " .. quote(temporary)
    if mode then finish = "chmod " .. mode .. " -- " .. quote(temporary) .. " && " .. finish end
    if os.execute(finish .. " 2>/dev/null") ~= 0 then
      ok, failure = nil, "the written text could not be made permanent"
    end
  end
  if ok then ok, failure = os.rename(temporary, target) end
  if not ok then
    os.remove(temporary)
    return nil, tostring(failure)
  end
  return true
end

return M
