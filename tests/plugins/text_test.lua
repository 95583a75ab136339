-- The suite's text codecs for saving, run by the stock interpreter:
--   lua5.1 text_test.lua <folder of the suite's lib>
package.path = arg[1] .. "/?.lua;" .. package.path
local text = require "qmcommon.text"

local checks = dofile((arg[0]:match("^(.*)/") or ".") .. "/checks.lua")
local check = checks.check

-- Latin-1 round trip of every byte value.
local all = {}
for b = 0, 255 do all[#all + 1] = string.char(b) end
all = table.concat(all)
local utf8 = {}
for b = 0, 255 do
  utf8[#utf8 + 1] = b < 128 and string.char(b) or string.char(0xC0 + math.floor(b / 64), 0x80 + b % 64)
end
check(text.utf8_to_latin1(table.concat(utf8)) == all, "UTF-8 back to Latin-1 gives every byte again")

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
