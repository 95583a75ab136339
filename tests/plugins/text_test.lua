-- The suite's text codecs, run by the stock interpreter:
--   lua5.1 text_test.lua <folder of the suite's lib>
package.path = arg[1] .. "/?.lua;" .. package.path
local text = require "qmcommon.text"

local checks = dofile((arg[0]:match("^(.*)/") or ".") .. "/checks.lua")
local check = checks.check

-- Scanning, with every file cut into pieces at every possible place, so
-- that sequences, marks and line ends cut by a piece boundary are covered.
local function scan_in_pieces(bytes, cut)
  local scanner = text.scanner()
  if cut then
    scanner:feed(bytes:sub(1, cut))
    scanner:feed(bytes:sub(cut + 1))
  else
    scanner:feed(bytes)
  end
  return scanner:finish()
end

local cases = {
  { "ascii", "int x;\n", text.UTF8, text.EOL_LF },
  { "utf-8", "h\195\169llo w\195\182rld \226\130\172 \240\159\152\128\n", text.UTF8, text.EOL_LF },
  { "latin-1", "caf\233\r\n", text.LATIN1, text.EOL_CRLF },
  { "bom", "\239\187\191bom\r", text.UTF8_BOM, text.EOL_CR },
  { "empty", "", text.UTF8, text.EOL_LF },
  { "no line end", "last line", text.UTF8, text.EOL_LF },
  { "cr lf cut at the cr", "a\r\nb\n", text.UTF8, text.EOL_CRLF },
  { "overlong form", "\192\175", text.LATIN1, text.EOL_LF },
  { "surrogate", "\237\160\128", text.LATIN1, text.EOL_LF },
  { "beyond U+10FFFF", "\244\144\128\128", text.LATIN1, text.EOL_LF },
  { "sequence cut by the end of the file", "ab\226\130", text.LATIN1, text.EOL_LF },
  { "stray continuation byte", "a\128b", text.LATIN1, text.EOL_LF },
  { "lf before cr", "a\nb\r\n", text.UTF8, text.EOL_LF },
}
for _, case in ipairs(cases) do
  local name, bytes, encoding, eol = case[1], case[2], case[3], case[4]
  for cut = 0, #bytes do
    local info = scan_in_pieces(bytes, cut > 0 and cut or nil)
    check(info.encoding == encoding, ("%s (cut %d): encoding %s, expected %s"):format(name, cut, info.encoding, encoding))
    check(info.eol == eol, ("%s (cut %d): line ends %d, expected %d"):format(name, cut, info.eol, eol))
    check(not info.nul, name .. ": no NUL byte")
  end
end
check(scan_in_pieces("a\0b").nul, "a NUL byte is found")

-- Latin-1 round trip of every byte value.
local all = {}
for b = 0, 255 do all[#all + 1] = string.char(b) end
all = table.concat(all)
local utf8 = text.latin1_to_utf8(all)
check(#utf8 == 128 + 2 * 128, "every high byte becomes two bytes")
check(scan_in_pieces(utf8:gsub("%z", "")).encoding == text.UTF8, "the converted text is UTF-8")
check(text.utf8_to_latin1(utf8) == all, "UTF-8 back to Latin-1 gives every byte again")

-- Characters Latin-1 cannot hold are refused with their place.
for _, case in ipairs({ { "ab\226\130\172c", 3 }, { "\197\147", 1 }, { "x\195", 2 }, { "x\195y", 2 } }) do
  local converted, offset = text.utf8_to_latin1(case[1])
  check(converted == nil and offset == case[2], ("refused at %d: got %s"):format(case[2], tostring(offset)))
end

for name, expected in pairs({ ["UTF-8"] = text.UTF8, ["utf8"] = text.UTF8, [""] = text.UTF8,
    ["ISO-8859-1"] = text.LATIN1, ["UTF-8 BOM"] = text.UTF8_BOM }) do
  check(text.canonical_encoding(name) == expected, "encoding name " .. name)
end
check(text.canonical_encoding("Shift_JIS") == nil, "an encoding the suite cannot write")

checks.finish("text codecs: all checks passed")
