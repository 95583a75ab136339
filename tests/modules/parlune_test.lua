-- The outline parser as plugin scripts use it, in the stock interpreter.
-- Arguments: the folder of this script, the source folder of the project.
local here, project = arg[1], arg[2]
package.path = here .. "/?.lua;" .. package.path
local check = require "check"
local parlune = require "parlune"
local interpreter = arg[-1]
local scratch = os.tmpname()

local function empty_outline() return "<functions>\n</functions>\n" end

-- Parses `path` in a child interpreter: the outline, its stderr, its stdout.
local function parse_in_child(path)
  local command = string.format("%q %q %q %q >%q 2>%q", interpreter, here .. "/parlune_child.lua", path,
                                scratch .. ".xml", scratch .. ".out", scratch .. ".err")
  check.truthy(os.execute(command) == 0, "the child ran: " .. command)
  return check.read(scratch .. ".xml"), check.read(scratch .. ".err"), check.read(scratch .. ".out")
end

check.case("the module registers itself with a banner", function()
  check.eq(package.loaded.parlune, parlune, "recorded as loaded")
  check.eq(rawget(_G, "parlune"), parlune, "global table")
  check.eq(parlune._VERSION:sub(1, 12), "parlune v0.1", "banner")
  check.truthy(not parlune._VERSION:find("\n"), "one line")
end)

-- Each fixture X.lua has its outline in X.xml, which names the error when
-- the parse stops at one. Nothing ever goes to stdout or stderr.
check.case("fixtures give their outlines, which name what stopped them", function()
  local fixtures = here .. "/fixtures/parlune/"
  local listing = io.popen("ls " .. fixtures .. "*.lua")
  local count = 0
  for path in listing:lines() do
    local base = path:sub(1, -5)
    local outline, errors, output = parse_in_child(path)
    check.eq(outline, check.read(base .. ".xml"), path)
    check.eq(errors, "", path .. " stderr")
    check.eq(output, "", path .. " stdout")
    check.eq(parlune.parse(check.read(path)), outline, path .. " parse and parse_file agree")
    count = count + 1
  end
  listing:close()
  check.truthy(count >= 8, "fixtures found")
end)

check.case("the parser's stack holds 10000 entries and no more", function()
  local before = "function before() end\n"
  local function nested(depth) return before .. "x = " .. ("("):rep(depth) .. "1" .. (")"):rep(depth) .. "\n" end
  local expected = "<functions>\n<function name='before' line='1' local='0' />\n</functions>\n"
  local source = scratch .. ".deep.lua"
  check.write(source, nested(9990))
  local outline, errors = parse_in_child(source)
  check.eq(outline, expected, "9990 deep")
  check.eq(errors, "", "9990 deep stderr")
  check.write(source, nested(10001))
  outline, errors = parse_in_child(source)
  check.eq(outline, expected:gsub("^<functions>", "<functions error='memory exhausted' line='2'>"),
           "10001 deep keeps the earlier function and says why it stopped")
  check.eq(errors, "", "10001 deep stderr")
end)

check.case("input ends at its first NUL; arguments other than strings are refused", function()
  check.eq(parlune.parse("function a() end\0function b() end"),
           "<functions>\n<function name='a' line='1' local='0' />\n</functions>\n", "NUL")
  check.eq(parlune.parse(""), empty_outline(), "empty input")
  check.fails_with("(string expected, got table)", parlune.parse, {})
  check.fails_with("(string expected, got no value)", parlune.parse)
  check.fails_with("(string expected, got nil)", parlune.parse_file, nil)
end)

check.case("a file that cannot be opened reads as empty input", function()
  check.eq(parlune.parse_file(scratch .. ".missing/none.lua"), empty_outline(), "missing file")
end)

check.case("every well-formed Lua file of the project parses without error", function()
  local listing = io.popen(string.format("find %q %q -name '*.lua'", project .. "/plugins", project .. "/tests"))
  local count = 0
  for path in listing:lines() do
    -- Deliberately broken fixtures are those the stock compiler refuses too.
    -- The outline dialect has no long brackets with levels and no escaped
    -- quotes: files using them are read differently by design.
    local text = check.read(path)
    local outside_dialect = text:find("[=", 1, true) or text:find("\\[\"']")
    if not outside_dialect and os.execute(string.format("luac5.1 -p %q 2>/dev/null", path)) == 0 then
      local _, errors, output = parse_in_child(path)
      check.eq(errors, "", path .. " stderr")
      check.eq(output, "", path .. " stdout")
      count = count + 1
    end
  end
  listing:close()
  check.truthy(count > 10, "corpus found")
end)

check.case("parses are independent of one another", function()
  local first = parlune.parse("function one() end\nfunction two()")
  check.eq(parlune.parse("function three() end"),
           "<functions>\n<function name='three' line='1' local='0' />\n</functions>\n", "nothing carried over")
  check.eq(first, "<functions error='syntax error' line='2'>\n<function name='one' line='1' local='0' />\n" ..
                  "</functions>\n", "first")
end)

os.remove(scratch)
for _, suffix in ipairs{".xml", ".err", ".out", ".deep.lua"} do os.remove(scratch .. suffix) end
check.done()
