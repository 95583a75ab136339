-- The file-saving module as the suite's saver uses it, in the stock
-- interpreter. Argument: the folder of this script.
local here = arg[1]
package.path = here .. "/?.lua;" .. package.path
local check = require "check"
local qmsave = require "qmsave"

local interpreter = arg[-1]
local scratch = os.tmpname()
os.remove(scratch)
assert(os.execute(string.format("mkdir %q", scratch)) == 0)
local serial = 0

-- A fresh folder with the given permission bits.
local function folder(mode)
  serial = serial + 1
  local path = ("%s/f%d"):format(scratch, serial)
  assert(os.execute(string.format("mkdir -m %s %q", mode or "755", path)) == 0)
  return path
end

local function shell(format, ...)
  local pipe = assert(io.popen(string.format(format, ...) .. " 2>&1"))
  local output = pipe:read("*a")
  pipe:close()
  return output
end

-- Every name in the folder, hidden ones included, sorted.
local function entries(path)
  local names = {}
  for name in shell("ls -A %q", path):gmatch("[^\n]+") do names[#names + 1] = name end
  return table.concat(names, "|")
end

local function kind(path)
  return shell("stat -c %%F %q", path):gsub("\n$", "")
end

local function save(path, ...)
  local writer, why = qmsave.open(path)
  if not writer then return nil, why end
  for _, piece in ipairs{...} do
    local ok, failed = writer:write(piece)
    if not ok then return nil, failed end
  end
  return writer:commit()
end

-- The system's reason for a failed creation in the folder, as io.open gives it.
local function reason_of(path)
  local file, why = io.open(path .. "/probe", "wb")
  if file then
    file:close()
    os.remove(path .. "/probe")
    return nil
  end
  return why:sub(#path + #"/probe: " + 1)
end

check.case("the module registers itself with a banner", function()
  check.eq(rawget(_G, "qmsave"), qmsave, "global table")
  check.eq(qmsave._VERSION:sub(1, 11), "qmsave v0.1", "banner")
end)

check.case("a file is written from pieces, replaced whole, and no temporary file stays", function()
  local dir = folder()
  local path = dir .. "/doc.txt"
  check.eq(save(path, "one ", "", "two\n", ("x"):rep(100000)), true, "new file")
  check.eq(check.read(path), "one two\n" .. ("x"):rep(100000), "contents")
  check.eq(shell("chmod 751 %q", path), "", "chmod")
  check.eq(save(path, "three\0four"), true, "replaced")
  check.eq(check.read(path), "three\0four", "bytes as given")
  check.eq(shell("stat -c %%a %q", path), "751\n", "permission bits kept")
  check.eq(entries(dir), "doc.txt", "nothing else in the folder")
end)

check.case("a discarded or collected writer leaves the old file and no temporary file", function()
  local dir = folder()
  local path = dir .. "/doc.txt"
  check.write(path, "old")
  local writer = assert(qmsave.open(path))
  assert(writer:write("new"))
  writer:discard()
  check.eq(check.read(path), "old", "discarded")
  check.fails_with("the writer is closed", writer.write, writer, "more")
  check.fails_with("the writer is closed", writer.commit, writer)
  writer = assert(qmsave.open(path))
  assert(writer:write("new"))
  writer = nil
  collectgarbage("collect")
  check.eq(check.read(path), "old", "collected")
  check.eq(entries(dir), "doc.txt", "no temporary file")
end)

check.case("planted links and files at likely temporary names are never followed nor overwritten", function()
  local dir = folder("777")
  local path = dir .. "/doc.txt"
  check.write(path, "old")
  local victim = folder() .. "/victim"
  -- Names a save could once be expected to take: the suite's former
  -- "<time>-840187" names, the program's former eight letters, and this
  -- form with a running process's id (ours, and the first process's).
  local planted = {}
  local now = os.time() % 100000
  for t = now - 5, now + 60 do planted[#planted + 1] = (".doc.txt.%d-840187.qmsave"):format(t) end
  planted[#planted + 1] = ".doc.txt.abcdefgh"
  planted[#planted + 1] = ".doc.txt.tmp"
  planted[#planted + 1] = ".doc.txt.1-aaaaaaaaaaaa.qmsave"
  local pid = shell("echo $PPID"):match("%d+")
  planted[#planted + 1] = (".doc.txt.%s-aaaaaaaaaaab.qmsave"):format(pid)
  for i, name in ipairs(planted) do
    if i % 2 == 0 then
      check.write(dir .. "/" .. name, "planted " .. i)
    else
      check.eq(shell("ln -s %q %q", victim .. i, dir .. "/" .. name), "", "link")
    end
  end
  local before = entries(dir)
  check.eq(save(path, "secret text"), true, "saved")
  check.eq(check.read(path), "secret text", "the document holds the text")
  check.eq(kind(path), "regular file", "the document stays a regular file")
  check.eq(entries(dir), before, "nothing planted is removed and nothing is left")
  for i, name in ipairs(planted) do
    if i % 2 == 0 then
      check.eq(check.read(dir .. "/" .. name), "planted " .. i, "a planted file is not written: " .. name)
    else
      check.eq(kind(dir .. "/" .. name), "symbolic link", "a planted link stays: " .. name)
      check.eq(io.open(victim .. i, "rb"), nil, "nothing is written through a planted link: " .. name)
    end
  end
end)

check.case("a name of 240 bytes saves", function()
  local dir = folder()
  local path = dir .. "/" .. ("n"):rep(236) .. ".txt"
  check.eq(save(path, "long"), true, "saved")
  check.eq(check.read(path), "long", "contents")
  check.eq(save(path, "longer"), true, "replaced")
  check.eq(check.read(path), "longer", "replaced contents")
end)

check.case("a folder that takes no file gives the system's reason, leaves the old file and allows a write in place", function()
  local dir = folder()
  local path = dir .. "/doc.txt"
  check.write(path, "old")
  -- root is not held back by permission bits; the immutable flag holds everyone.
  local locked = shell("id -u") == "0\n" and shell("chattr +i %q", dir) == "" or shell("chmod 555 %q", dir) == ""
  local reason = locked and reason_of(dir)
  if reason then
    local ok, why = save(path, "new")
    check.eq(ok, nil, "refused")
    check.eq(why, reason, "the system's reason")
    check.eq(check.read(path), "old", "the old file is whole")
    check.eq(entries(dir), "doc.txt", "no temporary file")
    local _, _, kind = qmsave.open(path)
    check.eq(kind, "folder", "the file itself could be written in place")
    local writer = assert(qmsave.open(path, "in place"))
    check.eq(writer:write("in"), true, "in place")
    check.eq(writer:commit(), true, "in place")
    check.eq(check.read(path), "in", "rewritten and cut to the new length")
    check.eq(qmsave.open(dir .. "/absent.txt", "in place"), nil, "in place never creates a file")
  end
  shell("chattr -i %q; chmod 755 %q", dir, dir)
  if not reason then io.write("(the file system cannot lock a folder here)\n") end
end)

check.case("refusals name the system's reason", function()
  local dir = folder()
  check.eq(select(2, qmsave.open(dir .. "/missing/doc.txt")), "No such file or directory", "missing folder")
  check.eq(select(2, qmsave.open(dir)), "Is a directory", "a folder")
  check.eq(select(2, qmsave.open(dir .. "/doc.txt\0.bak")), "Invalid argument", "a NUL byte in the path")
  check.eq(shell("ln -s nowhere %q", dir .. "/dangling"), "", "link")
  check.eq(select(2, qmsave.open(dir .. "/dangling")), "No such file or directory", "a link to nothing")
  check.write(dir .. "/ro.txt", "old")
  check.eq(shell("chmod 444 %q", dir .. "/ro.txt"), "", "chmod")
  check.eq(select(2, qmsave.open(dir .. "/ro.txt")), "Permission denied", "a read-only file")
  check.eq(check.read(dir .. "/ro.txt"), "old", "untouched")
end)

check.case("the temporary file of a killed save is removed at the next save of that file", function()
  local dir = folder()
  local path = dir .. "/doc.txt"
  check.write(path, "old")
  check.write(dir .. "/other.txt", "other")
  -- os.exit ends the process without closing the Lua state: the writer is
  -- never collected, as when a save is killed.
  local script = string.format("local w = require('qmsave').open(%q); w:write('partial'); os.exit(0)", path)
  check.eq(shell("%q -e %q", interpreter, script), "", "the killed save")
  local left = entries(dir)
  check.truthy(left:find("^%.doc%.txt%.%d+%-[a-z2-7]+%.qmsave|doc%.txt|other%.txt$"), "a temporary file stays: " .. left)
  check.eq(save(dir .. "/other.txt", "x"), true, "another file's save")
  check.eq(entries(dir), left, "leaves it")
  check.eq(save(path, "new"), true, "the next save")
  check.eq(entries(dir), "doc.txt|other.txt", "removes it")
  check.eq(check.read(path), "new", "and writes the file")
end)

shell("rm -rf %q", scratch)
check.done()
