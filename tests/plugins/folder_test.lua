-- Listing a folder and making a new file, run by the stock interpreter:
--   lua5.1 folder_test.lua <folder of the suite's lib> <platform/TestsOnly.h>
-- Names are bytes: a quote, "$(...)", a space, a line end and Latin-1 bytes
-- must come back exactly and must never reach a shell as anything but text.
package.path = arg[1] .. "/?.lua;" .. package.path
local folder = require "qmcommon.folder"

-- Test paths go to the shell as one single-quoted word.
local function quote(s)
  return "'" .. (s:gsub("'", "'\\''")) .. "'"
end

local checks = dofile((arg[0]:match("^(.*)/") or ".") .. "/checks.lua")
local check = checks.check

-- What a listing gives once it has answered: the editor's short wait is for
-- the UI thread, and a busy machine may take longer to read a folder. The
-- tests of the wait itself call the module directly.
local ANSWERED_MS = 60000
local function files(path, limit, wanted)
  return folder.files(path, limit, wanted, ANSWERED_MS)
end
local function is_folder(path)
  local deadline = os.time() + ANSWERED_MS / 1000
  local is, why = folder.is_folder(path)
  while why == "timeout" and os.time() < deadline do
    is, why = folder.is_folder(path)
  end
  return is, why
end

local function run(command)
  assert(os.execute(command) == 0, command)
end

local function read(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local bytes = file:read("*a")
  file:close()
  return bytes
end

local pipe = io.popen("mktemp -d")
local root = pipe:read("*l")
pipe:close()
-- A marker a command substitution would create, in the working folder, if
-- a name ever ran.
local marker = "qm-folder-test-ran"
os.remove(marker)

local odd = {
  "it's",
  "$(touch " .. marker .. ")",
  "`touch " .. marker .. "`",
  "a b",
  "new\nline",
  "caf\233",
  "-n",
  "x;touch " .. marker,
}

local dir = root .. "/odd 'dir' $(x)"
run("mkdir -- " .. quote(dir))
for _, name in ipairs(odd) do
  local made, why = folder.create(folder.join(dir, name), name)
  check(made, ("create %q: %s"):format(name, tostring(why)))
end
-- Hidden names, folders, pipes and dangling links are left out; a link to a
-- regular file is one.
run("cd " .. quote(dir) .. " && mkdir sub && touch .hidden && mkfifo pipe && ln -s nowhere dangling"
  .. " && ln -s \"it's\" link")

local names, more = files(dir)
local expected = { "link" }
for _, name in ipairs(odd) do expected[#expected + 1] = name end
table.sort(expected)
check(not more, "a small folder is listed whole")
check(#names == #expected, ("%d names listed, %d expected"):format(#names, #expected))
for i, name in ipairs(expected) do
  check(names[i] == name, ("name %d: %q, expected %q"):format(i, tostring(names[i]), name))
end
for _, name in ipairs(odd) do
  check(read(folder.join(dir, name)) == name, ("%q holds its bytes"):format(name))
end
check(read(marker) == nil, "no name ran as a command")

-- A folder larger than the limit gives the limit's first names and says so.
local cut, over = files(dir, 3)
check(#cut == 3 and over, "the listing stops at the limit and tells")
for i = 1, 3 do check(cut[i] == expected[i], ("cut name %d: %q"):format(i, tostring(cut[i]))) end

-- Of a folder of many files, made out of name order, the first names by
-- their bytes come, whatever the folder's own order, with their sizes and
-- times; the name wanted comes as well, in its place, hidden or not.
local many = root .. "/many"
run("mkdir -- " .. quote(many))
local count = 5000
for i = 0, count - 1 do
  local made = folder.create(("%s/f%05d"):format(many, (i * 7919) % count), ("x"):rep(i % 7))
  if not made then error("cannot make the files of " .. many) end
end
check(folder.create(many .. "/.open", "hidden"), "a hidden file")
local now = os.time()
for _, case in ipairs({
  { wanted = nil, count = 100 },
  { wanted = "f04999", extra = "f04999", at = 101, count = 101 },
  { wanted = "f00042", at = 43, count = 100 },
  { wanted = ".open", extra = ".open", at = 1, count = 100 },
  { wanted = "absent", count = 100 },
}) do
  local label = tostring(case.wanted)
  local first, beyond, sizes, times = files(many, 100, case.wanted)
  check(beyond, label .. ": the folder holds more")
  check(#first == case.count, ("%s: %d names"):format(label, #first))
  local offset = 0
  for i = 1, #first do
    if first[i] == case.extra then
      offset = 1
      check(i == case.at, ("%s: listed at %d"):format(label, i))
    else
      local number = i - 1 - offset
      check(first[i] == ("f%05d"):format(number), ("%s: name %d is %q"):format(label, i, first[i]))
    end
    check(type(sizes[i]) == "number" and math.abs(times[i] - now) < 3600, ("%s: the facts of %d"):format(label, i))
  end
  if case.at and not case.extra then check(first[case.at] == case.wanted, label .. ": in its place") end
end
local sizes = select(3, files(many, 2, ".open"))
check(sizes[1] == 6 and sizes[2] == 0, "sizes are the files' bytes: " .. table.concat(sizes, ","))

-- A folder that did not answer in time is waited for again by the next
-- look, on the same worker: its names come then, and a stalled folder holds
-- one thread however often it is looked at. Each look says how long the
-- folder has given nothing, so a slow folder is told from a silent one. The
-- module's test variable stands a FIFO in for the stall (its name is read
-- from the one place that spells it); the child runs with it set.
local stall = assert(read(arg[2]):match('kStallListing = "([%w_]+)"'), "the variable of a stalled listing")
local fifo = root .. "/stall"
run("mkfifo -- " .. quote(fifo))
local child = root .. "/late.lua"
local script = io.open(child, "w")
script:write([[
local qmsave = require "qmsave"
local dir, fifo = ...
local function threads()
  local status = io.open("/proc/self/status"):read("*a")
  return tonumber(status:match("Threads:%s*(%d+)"))
end
local first, why, silent = qmsave.list(dir, 100, 0)
assert(first == nil and why == "timeout", "a stalled folder times out: " .. tostring(why))
assert(type(silent) == "number" and silent >= 0, "the silence is told: " .. tostring(silent))
local before = threads()
for _ = 1, 5 do assert(select(2, qmsave.list(dir, 100, 0)) == "timeout") end
assert(threads() == before, ("%d threads after five looks, %d before"):format(threads(), before))
assert(os.execute("sleep 0.3") == 0)
local _, _, later = qmsave.list(dir, 100, 0)
assert(later >= 300, ("silent for %s ms after a pause of 300 ms"):format(tostring(later)))
io.open(fifo, "w"):close()
local names = assert(qmsave.list(dir, 100, 60000))
assert(#names == 9, #names .. " names")
]])
script:close()
run(stall .. "=" .. quote(fifo) .. " lua5.1 " .. quote(child) .. " " .. quote(dir) .. " " .. quote(fifo))

-- Whether a path is a folder is looked at on the same worker: one that does
-- not answer is not taken for a folder, and says why.
local probe = root .. "/probe.lua"
script = io.open(probe, "w")
script:write([[
package.path = ... .. "/?.lua;" .. package.path
local folder = require "qmcommon.folder"
local is, why = folder.is_folder(select(2, ...))
assert(is == false and why == "timeout", "a stalled folder is not a folder yet: " .. tostring(why))
]])
script:close()
run(stall .. "=" .. quote(fifo) .. " lua5.1 " .. quote(probe) .. " " .. quote(arg[1]) .. " " .. quote(dir))
os.remove(fifo)
check(is_folder(dir) == true and is_folder(dir .. "/it's") == false, "a folder, and a file")

-- A template body far beyond a command line's length.
local body = ("0123456789abcdef"):rep(200 * 64)
check(folder.create(folder.join(root, "large.txt"), body), "a 200 KiB body is written")
check(read(folder.join(root, "large.txt")) == body, "whole")

-- Creating never replaces what is there, nor follows a link to make a file.
check(select(2, folder.create(folder.join(dir, "it's"), "new")) == "exists", "an existing file is refused")
check(read(folder.join(dir, "it's")) == "it's", "and left as it was")
check(select(2, folder.create(folder.join(dir, "dangling"), "new")) == "exists", "a dangling link is refused")
check(read(folder.join(dir, "nowhere")) == nil, "and its target is not made")
check(select(2, folder.create(folder.join(dir, "sub"), "new")) == "exists", "a folder is refused")
local made, why = folder.create(root .. "/missing/x", "")
check(not made and why ~= "exists" and why ~= "", "a missing folder names the system's reason: " .. tostring(why))

-- Paths and folders.
check(folder.join("/", "a") == "/a" and folder.join("/x", "a") == "/x/a", "join")
check(folder.parent("/a") == "/" and folder.parent("/x/y/a b") == "/x/y" and folder.parent("a") == nil, "parent")
check(is_folder(dir) and not is_folder(folder.join(dir, "it's")), "is_folder")
check(not is_folder("relative") and not is_folder(nil), "only full paths are folders")
check(#files("relative") == 0, "a relative folder is not listed")
check(#files(root .. "/none") == 0, "a missing folder lists nothing")

-- No child process is left in the suite.
for _, name in ipairs({ "folder", "loader", "workspace", "text", "saver", "settings", "scheme", "suite" }) do
  local source = read(arg[1] .. "/qmcommon/" .. name .. ".lua") or ""
  check(not source:find("io.popen", 1, true) and not source:find("os.execute", 1, true),
    name .. ".lua runs no child process")
end

run("rm -rf -- " .. quote(root))
checks.finish("folder: all passed")
