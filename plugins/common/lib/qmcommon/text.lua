-- Text codecs of the bundled suite.
--
-- The editing control always holds UTF-8. A file is read as UTF-8 when its
-- bytes are valid UTF-8 (with or without a byte-order mark) and as Latin-1
-- (ISO-8859-1) otherwise; Latin-1 maps every byte to one character, so any
-- file round-trips byte for byte. Everything here works on pieces of a file
-- (a scanner is fed the pieces in order), so a large file never has to be
-- held whole in a Lua string. Pure Lua: tested by lua5.1 without the program.
local M = {}

local byte, char, find, match, sub, gsub = string.byte, string.char, string.find, string.match, string.sub, string.gsub

M.BOM = "\239\187\191"

-- The encoding names the suite stores on a view and reads back when saving.
M.UTF8 = "UTF-8"
M.UTF8_BOM = "UTF-8 BOM"
M.LATIN1 = "Latin-1"

-- The control's end-of-line modes.
M.EOL_CRLF, M.EOL_CR, M.EOL_LF = 0, 1, 2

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

-- For each lead byte of a multi-byte UTF-8 sequence: its length and the
-- range its second byte must lie in (which rules out overlong forms,
-- surrogates and values beyond U+10FFFF); later bytes are 0x80..0xBF.
local lead = {}
for b = 0xC2, 0xDF do lead[b] = { 2, 0x80, 0xBF } end
lead[0xE0] = { 3, 0xA0, 0xBF }
for b = 0xE1, 0xEC do lead[b] = { 3, 0x80, 0xBF } end
lead[0xED] = { 3, 0x80, 0x9F }
lead[0xEE] = { 3, 0x80, 0xBF }
lead[0xEF] = { 3, 0x80, 0xBF }
lead[0xF0] = { 4, 0x90, 0xBF }
for b = 0xF1, 0xF3 do lead[b] = { 4, 0x80, 0xBF } end
lead[0xF4] = { 4, 0x80, 0x8F }

-- The position after a run of ASCII bytes starting at init. One anchored
-- match runs through the bytes in a tight loop; an unanchored search for
-- the first byte above 127 would start a new match at every byte, about
-- three times the cost on mostly-ASCII text.
local ASCII_RUN = "^[^\128-\255]*()"

-- Checks s as UTF-8. Returns false at the first invalid sequence; otherwise
-- true and the tail of s that starts a sequence the end of s cuts short (""
-- when s ends on a whole character), to be put in front of the next piece.
function M.check_utf8(s)
  local n = #s
  local i = match(s, ASCII_RUN)
  while i <= n do
    local rule = lead[byte(s, i)]
    if not rule then return false end
    local last = i + rule[1] - 1
    local second = byte(s, i + 1)
    if second and (second < rule[2] or second > rule[3]) then return false end
    for k = i + 2, (last < n and last or n) do
      local b = byte(s, k)
      if b < 0x80 or b > 0xBF then return false end
    end
    if last > n then return true, sub(s, i) end
    i = match(s, ASCII_RUN, last + 1)
  end
  return true, ""
end

-- Scans a file piece by piece and tells what it holds: a byte-order mark,
-- whether the bytes are valid UTF-8, whether a NUL byte occurs, and the
-- line-end style of its first line end (LF for a file without any).
local Scanner = {}
Scanner.__index = Scanner

function M.scanner()
  return setmetatable({ first = true, utf8 = true, pending = "", nul = false, eol = nil, cr_at_end = false },
    Scanner)
end

function Scanner:feed(piece)
  if piece == "" then return end
  if self.first then
    -- The mark is looked for in the first three bytes, however the file is cut.
    piece = (self.head or "") .. piece
    if #piece < 3 then
      self.head = piece
      return
    end
    self.first, self.head = false, nil
    if sub(piece, 1, 3) == M.BOM then
      self.bom = true
      piece = sub(piece, 4)
    end
  end
  self:take(piece)
end

function Scanner:take(piece)
  if not self.nul and find(piece, "\0", 1, true) then self.nul = true end
  if self.eol == nil then self:find_eol(piece) end
  if self.utf8 then
    local ok, rest = M.check_utf8(self.pending == "" and piece or self.pending .. piece)
    self.utf8 = ok
    self.pending = rest or ""
  end
end

-- The first line end decides; a CR that ends a piece waits for the next one.
function Scanner:find_eol(piece)
  if self.cr_at_end then
    self.eol = (byte(piece, 1) == 10) and M.EOL_CRLF or M.EOL_CR
    return
  end
  local cr, lf = find(piece, "\r", 1, true), find(piece, "\n", 1, true)
  if cr and (not lf or cr < lf) then
    if cr == #piece then
      self.cr_at_end = true
    else
      self.eol = (byte(piece, cr + 1) == 10) and M.EOL_CRLF or M.EOL_CR
    end
  elseif lf then
    self.eol = M.EOL_LF
  end
end

-- What the scan found: { encoding = name, eol = mode, nul = bool, bom = bool }.
function Scanner:finish()
  if self.head then
    self.first = false
    self:take(self.head)
    self.head = nil
  end
  local eol = self.eol or (self.cr_at_end and M.EOL_CR) or M.EOL_LF
  local valid = self.utf8 and self.pending == ""
  local encoding = M.LATIN1
  if self.bom then
    -- A mark promises UTF-8; what does not decode is kept byte for byte.
    encoding = M.UTF8_BOM
  elseif valid then
    encoding = M.UTF8
  end
  return { encoding = encoding, eol = eol, nul = self.nul, bom = self.bom or false }
end

-- Latin-1 to UTF-8: each byte 0x80..0xFF becomes the two bytes of U+0080..U+00FF.
local to_utf8 = {}
for b = 0x80, 0xFF do
  to_utf8[char(b)] = char(0xC0 + math.floor(b / 64), 0x80 + b % 64)
end

function M.latin1_to_utf8(s)
  return (gsub(s, "[\128-\255]", to_utf8))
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
