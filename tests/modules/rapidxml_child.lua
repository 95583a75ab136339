-- Run by rapidxml_test.lua in a child interpreter, under limits the test
-- sets for it (address space, file size). Modes:
--   table <fixture>: parses every text of the table of hostile texts and
--     writes one line per text whose outcome is not the table's verdict;
--   save <path> <bytes>: saves a document of about that size to path and
--     writes whether it went through, and the error if not.
local rapidxml = require "rapidxml"
local mode = arg[1]

if mode == "table" then
  for line in io.lines(arg[2]) do
    local verdict, prefix, unit, count, suffix, what = line:match("^(%a+)|(.-)|(.-)|(%d+)|(.-)|(.*)$")
    if verdict then
      local doc, message = rapidxml.parse(prefix .. unit:rep(tonumber(count)) .. suffix)
      local outcome = doc and "flat" or message == "elements nested too deeply" and "deep" or "malformed"
      if outcome ~= verdict then
        io.write(what, ": ", outcome, " (", tostring(message), ")\n")
      end
      doc = nil
      collectgarbage("collect")
    end
  end
elseif mode == "save" then
  local doc = rapidxml.parse("<r/>")
  local root = doc:root()
  for i = 1, tonumber(arg[3]) / 16 do root:append("item"):set_text("0123") end
  local ok, message = pcall(doc.save, doc, arg[2], true)
  io.write(ok and "saved" or message, "\n")
end
