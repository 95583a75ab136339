-- The suite's encoding names, run by the stock interpreter (the conversions
-- themselves are the native module's, tested in tests/modules):
--   lua5.1 text_test.lua <folder of the suite's lib>
package.path = arg[1] .. "/?.lua;" .. package.path
local text = require "qmcommon.text"

local checks = dofile((arg[0]:match("^(.*)/") or ".") .. "/checks.lua")
local check = checks.check

for name, expected in pairs({ ["UTF-8"] = text.UTF8, ["utf8"] = text.UTF8, [""] = text.UTF8,
    ["ISO-8859-1"] = text.LATIN1, ["UTF-8 BOM"] = text.UTF8_BOM }) do
  check(text.canonical_encoding(name) == expected, "encoding name " .. name)
end
check(text.canonical_encoding("Shift_JIS") == nil, "an encoding the suite cannot write")

checks.finish("text codecs: all checks passed")
