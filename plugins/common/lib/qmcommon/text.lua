-- Text codecs of the bundled suite.
--
-- The editing control always holds UTF-8. A file is read as UTF-8 when its
-- bytes are valid UTF-8 (with or without a byte-order mark) and as Latin-1
-- (ISO-8859-1) otherwise; Latin-1 maps every byte to one character, so any
-- file round-trips byte for byte. Reading is the native module's (see
-- loader.lua); what is here serves saving. Pure Lua: tested by lua5.1
-- without the program.
local M = {}

local byte, char, find, gsub = string.byte, string.char, string.find, string.gsub

M.BOM = "\239\187\191"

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

-- UTF-8 to Latin-1. Returns nil and the 1-based byte offset of the first
-- character Latin-1 cannot hold (anything beyond U+00FF, or a byte that is
-- no UTF-8 character).
local from_utf8 = {}
for b = 0x80, 0xFF do
  from_utf8[char(0xC0 + math.floor(b / 64), 0x80 + b % 64)] = char(b)
end

function M.utf8_to_latin1(s)
  local i = find(s, "[\196-\255]") or find(s, "[\194\195][^\128-\191]") or find(s, "[\194\195]$")
  if i then return nil, i end
  -- A continuation byte outside a pair belongs to no character.
  local stray = find(gsub(s, "[\194\195][\128-\191]", "\194\194"), "[\128-\191]")
  if stray then return nil, stray end
  return (gsub(s, "[\194\195][\128-\191]", from_utf8))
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
