-- A small harness for the module tests: named cases, each run in a protected
-- call so that one failure does not hide the next; the script exits non-zero
-- when any case failed.
local check = { failures = 0 }

local function show(value)
  if type(value) == "string" then return string.format("%q", value) end
  return tostring(value)
end

function check.eq(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s:\n  expected %s\n  got      %s", what or "value", show(expected), show(actual)), 2)
  end
end

function check.truthy(value, what)
  if not value then error((what or "condition") .. " does not hold", 2) end
end

-- The error message of fn(...), which must fail.
function check.fails(fn, ...)
  local ok, message = pcall(fn, ...)
  if ok then error("expected an error", 2) end
  return tostring(message)
end

-- The message must end with `text` (Lua errors carry a position prefix).
function check.fails_with(text, fn, ...)
  local message = check.fails(fn, ...)
  if message:sub(-#text) ~= text then
    error(string.format("expected an error ending in %q, got %q", text, message), 2)
  end
end

function check.case(name, body)
  local ok, message = xpcall(body, debug.traceback)
  if ok then
    io.write("ok      ", name, "\n")
  else
    check.failures = check.failures + 1
    io.write("FAILED  ", name, "\n", message, "\n")
  end
end

function check.read(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("*a")
  file:close()
  return text
end

function check.write(path, text)
  local file = assert(io.open(path, "wb"))
  file:write(text)
  file:close()
end

function check.done()
  if check.failures > 0 then
    io.write(check.failures, " case(s) failed\n")
    os.exit(1)
  end
end

return check
