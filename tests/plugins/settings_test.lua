-- The suite's settings rows against the shipped settings file, run by the
-- stock interpreter:
--   lua5.1 settings_test.lua <folder of the suite's lib> <shipped settings file>
-- Every key the rows read must be in the shipped file with the row's
-- default, so that a key missing from a user's file behaves as shipped.
package.path = arg[1] .. "/?.lua;" .. package.path
local settings = require "qmcommon.settings"

-- The shipped file's values by "/"-joined key: a small reader for its
-- plain nested elements (a value may be followed by child elements).
local function read_values(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("*a"):gsub("<%?.-%?>", ""):gsub("<!%-%-.-%-%->", "")
  file:close()
  local values, stack, at = {}, {}, 1
  while true do
    local start, stop, closing, name = text:find("<(/?)([%w_]+)>", at)
    if not start then break end
    local value = text:sub(at, start - 1):match("^%s*(.-)%s*$")
    if value ~= "" and #stack > 0 then values[table.concat(stack, "/")] = value end
    if closing == "/" then stack[#stack] = nil else stack[#stack + 1] = name end
    at = stop + 1
  end
  return values
end

local checks = dofile((arg[0]:match("^(.*)/") or ".") .. "/checks.lua")
local check = checks.check

local shipped = read_values(arg[2])
local as_text = {
  int = tostring,
  flag = function(on) return on and "1" or "0" end,
  bool = tostring,
  colour = tostring,
}
for _, row in ipairs(settings.rows) do
  check(shipped[row.key] ~= nil, row.key .. " is not shipped")
  check(shipped[row.key] == nil or as_text[row.kind](row.default) == shipped[row.key],
    ("%s: the row's default %s, shipped %s"):format(row.key, tostring(row.default), tostring(shipped[row.key])))
end

-- The dialog's colour reading.
for _, case in ipairs({ { "abcdef", 0xABCDEF }, { "ff8000", 0xFF8000 }, { "#000000", 0xFFFFFF }, { "", 0xFFFFFF },
  { "1234567", 0x234567 }, { "12zz", 0x12 }, { " FF0000", 0xFF0000 }, { "\t\n00ff00 x", 0x00FF00 },
  { "FF0000 ", 0xFF0000 }, { "0x123456", 0 }, { "   ", 0xFFFFFF } }) do
  check(settings.decode_colour(case[1]) == case[2], ("colour %q reads as %x"):format(case[1], settings.decode_colour(case[1])))
end

checks.finish("suite settings: all checks passed")
