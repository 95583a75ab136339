-- Text codecs of the bundled suite.
--
-- The editing control always holds UTF-8. A file is read as UTF-8 when its
-- bytes are valid UTF-8 (with or without a byte-order mark) and as Latin-1
-- (ISO-8859-1) otherwise; Latin-1 maps every byte to one character, so any
-- file round-trips byte for byte. Reading and writing are the native
-- module's (see loader.lua and saver.lua); what is here names the encodings
-- they take. Pure Lua: tested by lua5.1 without the program.
local M = {}

local byte = string.byte

-- The encoding names the suite stores on a view and reads back when saving.
M.UTF8 = "UTF-8"
M.UTF8_BOM = "UTF-8 BOM"
M.LATIN1 = "Latin-1"

-- Encoding names other plugins (or older settings) may have stored, folded to ours.
local aliases = {
  ["utf-8"] = M.UTF8, ["utf8"] = M.UTF8, [""] = M.UTF8,
  ["utf-8 bom"] = M.UTF8_BOM, ["utf-8-bom"] = M.UTF8_BOM, ["utf-8 with bom"] = M.UTF8_BOM,
  ["latin-1"] = M.LATIN1, ["latin1"] = M.LATIN1, ["iso-8859-1"] = M.LATIN1, ["iso8859-1"] = M.LATIN1,
}

-- The suite's name for an encoding name, or nil for one it cannot write.
function M.canonical_encoding(name)
  return aliases[string.lower(name or "")]
end

-- The 1-based character column of a byte offset in s (for messages).
function M.describe_position(s, offset)
  local line, col = 1, 1
  local i = 1
  while i < offset do
    local b = byte(s, i)
    if b == 10 then
      line, col = line + 1, 1
    elseif b < 0x80 or b >= 0xC0 then
      col = col + 1
    end
    i = i + 1
  end
  return line, col
end

return M
