-- The member inspector as plugin scripts use it, in the stock interpreter,
-- with a fixture module that registers a class through the binding library.
-- Arguments: the folder of this script, the project's, the fixture module's.
local here, fixture_module = arg[1], arg[3]
package.path = here .. "/?.lua;" .. package.path
package.cpath = package.cpath .. ";" .. fixture_module .. "/?.so"
local check = require "check"
local sensor = require "lunsift"
require "lunsift_fixture"

local function count(t)
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n
end

check.case("requiring the module gives the table luabindSensor", function()
  check.eq(rawget(_G, "luabindSensor"), sensor, "global table")
  check.eq(package.loaded.luabindSensor, sensor, "recorded under its own name")
  check.eq(sensor._VERSION:sub(1, 18), "luabindSensor v0.1", "banner")
end)

check.case("a table's members by kind", function()
  local inner = {}
  local function fn() end
  local members = sensor.members{ sub = inner, fn = fn, n = 1, s = "x", b = false, cls = Gadget,
                                  co = coroutine.create(fn), io = io.stdout }
  check.eq(count(members), 8, "every member")
  check.eq(members.sub, inner, "sub-table")
  check.eq(members.fn, fn, "function")
  check.eq(members.cls, Gadget, "class")
  check.eq(members.b, false, "boolean")
  check.eq(members.io, io.stdout, "userdata")
end)

check.case("a member holding the table itself is not listed", function()
  local t = { a = 1 }
  t.self = t
  local members = sensor.members(t)
  check.eq(members.self, nil, "self reference")
  check.eq(members.a, 1, "others are")
end)

check.case("a shared sub-table is listed under the name met first", function()
  local shared = {}
  local t = { a = shared, b = shared, c = { deeper = { shared } } }
  local first
  for name, value in pairs(t) do
    if first == nil and (value == shared or name == "c") then first = name end
  end
  local members = sensor.members(t)
  check.eq(members.c ~= nil, true, "the nesting table itself")
  for _, name in ipairs{ "a", "b" } do
    check.eq(members[name] ~= nil, name == first, name .. " listed only when met first (first: " .. first .. ")")
  end
end)

check.case("number key 1 and string key '1' give one entry, the later one", function()
  local t = { [1] = "number", ["1"] = "string" }
  local last
  for key, value in pairs(t) do last = value end
  local members = sensor.members(t)
  check.eq(count(members), 1, "one entry")
  check.eq(members["1"], last, "the one set later")
  check.eq(sensor.members{ [1.5] = 1, [1e20] = 2, [true] = 3 }["1.5"], 1, "%g names")
  check.eq(sensor.members{ [1e20] = 2 }["1e+20"], 2, "%g exponent")
  check.eq(sensor.members{ [true] = 3 }["?"], 3, "other keys")
end)

check.case("an object gives a table of itself, other values a message", function()
  local object = MakeGadget()
  local members = sensor.members(object)
  check.eq(count(members), 1, "one entry")
  check.eq(members[""], object, "the object")
  check.eq(sensor.members(io.stdout)[""], io.stdout, "any userdata")
  for _, value in ipairs{ 1, "text", true, print } do
    check.eq(sensor.members(value), "table or userdata only", type(value))
  end
  check.eq(sensor.members(), "table or userdata only", "nothing")
end)

check.case("a class lists its constants, properties, methods and default functions", function()
  local members = sensor.members(Gadget)
  check.eq(members.KIND, 7, "static constant")
  check.eq(type(members.Spin), "function", "method")
  check.eq(MakeGadget():Spin(2), 4, "the method works")
  check.eq(type(members.strDescription), "function", "property")
  check.truthy(check.fails(members.strDescription):find("a property cannot be called"),
               "listed as the property marker, not as a method")
  check.eq(type(members.OnDefault), "function", "default-table function")
  check.eq(count(members), 4, "nothing else")
end)

check.case("a 100000-deep table returns", function()
  local root = {}
  local node = root
  for i = 1, 100000 do
    local child = {}
    node.next = child
    node = child
  end
  local members = sensor.members{ deep = root }
  check.eq(members.deep, root, "listed")
end)

check.done()
