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

-- ---- saving a view in one call ----

local PIECE = 4 * 1024 * 1024
local SCI_GETLENGTH, SCI_LINEFROMPOSITION = 2006, 2166
local BOM = "\239\187\191"

-- A view as qmsave.save meets it, over a string: GetBytes and SendMsg. Its
-- GetBytes raises from the call numbered `fail_at` on.
local function view_of(text, fail_at)
  local view = { fetched = 0 }
  function view:GetBytes(from, to)
    self.fetched = self.fetched + 1
    if fail_at and self.fetched >= fail_at then error("the view went away", 0) end
    return text:sub(from + 1, to)
  end
  function view:SendMsg(message, position)
    if message == SCI_GETLENGTH then return #text end
    if message == SCI_LINEFROMPOSITION then return select(2, text:sub(1, position):gsub("\n", "")) end
    return 0
  end
  return view
end

-- A folder holding doc.txt with the old text; the path.
local function document(old)
  local path = folder() .. "/doc.txt"
  check.write(path, old)
  return path
end

local function latin1_of_every_byte()
  local utf8, latin1 = {}, {}
  for b = 0, 255 do
    latin1[#latin1 + 1] = string.char(b)
    utf8[#utf8 + 1] = b < 128 and string.char(b) or string.char(0xC0 + math.floor(b / 64), 0x80 + b % 64)
  end
  return table.concat(utf8), table.concat(latin1)
end

check.case("a view's text is saved in its encoding, in one step or in place, characters whole across pieces", function()
  local every_utf8, every_latin1 = latin1_of_every_byte()
  local before = ("x"):rep(PIECE - 1)
  local cases = {
    -- name, the view's text, encoding, the file's bytes
    { "utf-8", "h\195\169llo \226\130\172\n", "UTF-8", "h\195\169llo \226\130\172\n" },
    { "utf-8 with its mark", "bom\r\n", "UTF-8 BOM", BOM .. "bom\r\n" },
    { "every latin-1 character", every_utf8, "Latin-1", every_latin1 },
    { "empty", "", "UTF-8", "" },
    { "empty with its mark", "", "UTF-8 BOM", BOM },
    { "latin-1 cut by a piece", before .. "\195\169t\195\169", "Latin-1", before .. "\233t\233" },
    { "latin-1 cut after its first piece", before .. "a\195\169", "Latin-1", before .. "a\233" },
    { "utf-8 cut by a piece", before .. "\240\159\152\128!", "UTF-8", before .. "\240\159\152\128!" },
  }
  for _, how in ipairs{ "replace", "in place" } do
    for _, c in ipairs(cases) do
      local what = how .. ", " .. c[1]
      local path = document(("old text "):rep(100))
      check.eq(qmsave.save(view_of(c[2]), path, c[3], how), true, what)
      check.truthy(check.read(path) == c[4], what .. ": the file holds the text")
      check.eq(entries(path:match("^(.*)/")), "doc.txt", what .. ": nothing else in the folder")
    end
  end
  local path = folder() .. "/new.txt"
  check.eq(qmsave.save(view_of("new"), path, "UTF-8"), true, "a new file")
  check.eq(check.read(path), "new", "a new file's text")
  check.eq(select(2, qmsave.save(view_of("new"), folder() .. "/absent.txt", "UTF-8", "in place")),
    "No such file or directory", "in place never creates a file")
  check.fails(qmsave.save, view_of("x"), path, "Shift_JIS")
end)

check.case("a character Latin-1 cannot hold refuses the save with its line before the file is touched", function()
  local cases = {
    -- the view's text, the line named
    { "ab\226\130\172c", 1 },
    { "\197\147", 1 },
    { "x\195", 1 },
    { "x\195y", 1 },
    { "a\128b", 1 },
    { "\192\175", 1 },
    { "one\ntwo\n" .. ("x"):rep(PIECE) .. "\n\226\130\172", 4 },
  }
  for _, how in ipairs{ "replace", "in place" } do
    for i, c in ipairs(cases) do
      local what = ("%s, case %d"):format(how, i)
      local path = document("old")
      local ok, why, kind = qmsave.save(view_of(c[1]), path, "Latin-1", how)
      check.eq(ok, nil, what)
      check.eq(why, ("line %d holds a character that Latin-1 cannot hold; the file is left as it was"):format(c[2]), what)
      check.eq(kind, "latin1", what)
      check.eq(check.read(path), "old", what .. ": untouched")
      check.eq(entries(path:match("^(.*)/")), "doc.txt", what .. ": no temporary file")
    end
  end
end)

check.case("an error of the view ends the save with no temporary file left, and says when the file is partly written", function()
  local text = ("y"):rep(PIECE + 10)
  local wrong = view_of(text)
  function wrong:GetBytes() return "short" end
  local cases = {
    -- name, how, view, the end of the error, the file afterwards (nil: partly new)
    { "before a byte is written", "replace", view_of(text, 1), "the view went away", "old" },
    { "after the first piece", "replace", view_of(text, 2), "the view went away", "old" },
    { "in place, before a byte is written", "in place", view_of(text, 1), "the view went away", "old" },
    { "in place, after the first piece", "in place", view_of(text, 2),
      "the view went away; the file is now partly written", nil },
    { "a piece of the wrong length", "replace", wrong, "gave no text of 4194304 bytes", "old" },
  }
  for _, c in ipairs(cases) do
    local path = document("old")
    local message = check.fails(qmsave.save, c[3], path, "UTF-8", c[2])
    check.eq(message:sub(-#c[4]), c[4], c[1] .. ": " .. message)
    if c[5] then
      check.eq(check.read(path), c[5], c[1] .. ": the file is left as it was")
    else
      check.eq(check.read(path):sub(1, PIECE), text:sub(1, PIECE), c[1] .. ": the first piece is in")
    end
    check.eq(entries(path:match("^(.*)/")), "doc.txt", c[1] .. ": no temporary file")
  end
end)

check.case("a text that changes between the check and the write is never committed short or padded", function()
  local E_ACUTE, A_MACRON = "\195\169", "\196\129"
  -- The Latin-1 check reads three pieces; the write starts at the fourth
  -- fetch, the first piece ending before the second character.
  local body = E_ACUTE .. ("x"):rep(PIECE - 3) .. E_ACUTE .. ("y"):rep(PIECE) .. E_ACUTE .. "\n"
  -- A view whose text becomes `after` once its fetch numbered `at` is
  -- served, as a finaliser run by the collector step after it may edit it.
  local function changing(before, after, at)
    local view = view_of(before)
    local send = view.SendMsg
    local text = before
    function view:GetBytes(from, to)
      self.fetched = self.fetched + 1
      local piece = text:sub(from + 1, to)
      if self.fetched == at then text = after end
      return piece
    end
    function view:SendMsg(message, position)
      if message == SCI_GETLENGTH then return #text end
      return send(self, message, position)
    end
    return view
  end
  local changed = "the document changed while it was saved; "
  local swapped = body:gsub(E_ACUTE, A_MACRON)
  local cases = {
    -- name, how, encoding, text before, after, the fetch after which it changes, answer, file afterwards
    -- (nil: partly new)
    { "a character Latin-1 cannot hold, in the first piece written", "replace", "Latin-1", body, swapped, 3,
      changed .. "the file is left as it was", "old" },
    { "a character Latin-1 cannot hold, in a later piece", "replace", "Latin-1", body, swapped, 4,
      changed .. "the file is left as it was", "old" },
    { "in place, before a byte is written", "in place", "Latin-1", body, swapped, 3,
      changed .. "the file is left as it was", "old" },
    { "in place, after the first piece", "in place", "Latin-1", body, swapped, 4,
      changed .. "the file is now partly written", nil },
    { "a text that grew", "replace", "UTF-8", body, body .. "more", 1,
      changed .. "the file is left as it was", "old" },
    { "a text that grew at its last piece, with its mark", "replace", "UTF-8 BOM", body, body .. "more", 3,
      changed .. "the file is left as it was", "old" },
    { "a text cut short", "replace", "UTF-8", body, body:sub(1, PIECE + 10), 1,
      changed .. "the file is left as it was", "old" },
    { "a text cut short, in place", "in place", "UTF-8", body, body:sub(1, PIECE + 10), 1,
      changed .. "the file is now partly written", nil },
  }
  for _, c in ipairs(cases) do
    local path = document("old")
    local ok, why = qmsave.save(changing(c[4], c[5], c[6]), path, c[3], c[2])
    check.eq(ok, nil, c[1])
    check.eq(why, c[7], c[1] .. ": the reason")
    if c[8] then check.truthy(check.read(path) == c[8], c[1] .. ": the file is left as it was") end
    check.eq(entries(path:match("^(.*)/")), "doc.txt", c[1] .. ": no temporary file")
  end
  -- A text whose Latin-1 comes out shorter than counted, still whole: the
  -- file holds it and no room reserved beyond it.
  local shorter = body:gsub("yy", E_ACUTE, 1)
  for _, how in ipairs{ "replace", "in place" } do
    local path = document("old")
    check.eq(qmsave.save(changing(body, shorter, 4), path, "Latin-1", how), true, how .. ": shorter")
    local expected = shorter:gsub(E_ACUTE, "\233")
    local got = check.read(path)
    check.eq(#got, #expected, how .. ": no zeros after the text")
    check.truthy(got == expected, how .. ": the text")
  end
end)

-- Runs a shell command as an unprivileged user; nil where this test is not
-- root or there is no such user.
local function as_other_user(command)
  if shell("id -u") ~= "0\n" or shell("command -v setpriv") == "" then return nil end
  return shell("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c %q", command)
end

check.case("a file swapped for another during a save is not replaced and gives its attributes to no one", function()
  local text = ("s"):rep(PIECE + 10)
  local function swapping(path, swap)
    local view = view_of(text)
    local get = view.GetBytes
    function view:GetBytes(from, to)
      -- The second piece: the temporary file holds the first by now.
      if self.fetched == 1 then swap(path) end
      return get(self, from, to)
    end
    return view
  end
  local function mine(path)
    check.write(path .. ".other", "another file")
    check.eq(shell("mv -f %q %q", path .. ".other", path), "", "swap")
  end
  local function his(path)
    return as_other_user(("umask 0; printf 'his file' > %s.his && mv -f %s.his %s"):format(path, path, path))
  end
  local cases = {
    -- name, how, the swap, what the name holds afterwards
    { "a file put in its place", "replace", mine, "another file" },
    { "a file put in its place, in place", "in place", mine, "another file" },
    { "another user's file put in its place", "replace", his, "his file" },
  }
  for _, c in ipairs(cases) do
    local dir = folder("777")
    local path = dir .. "/doc.txt"
    check.write(path, "old")
    check.eq(shell("chmod 600 %q", path), "", "chmod")
    if c[3] == his and not his(dir .. "/probe") then
      io.write("(no second user to swap a file in as: ", c[1], " is not tried)\n")
    else
      shell("rm -f %q", dir .. "/probe")
      local ok, why = qmsave.save(swapping(path, c[3]), path, "UTF-8", c[2])
      check.eq(ok, nil, c[1])
      check.eq(why:match("^[^;]*"), "the file was replaced while it was saved", c[1] .. ": " .. tostring(why))
      check.eq(check.read(path), c[4], c[1] .. ": the file put there is left as it is")
      if c[3] == his then
        check.eq(shell("stat -c '%%u %%a' %q", path), "65534 666\n", c[1] .. ": still his, as he made it")
      end
      check.eq(entries(dir), "doc.txt", c[1] .. ": no temporary file")
    end
  end
end)

check.case("a save killed half-way leaves its temporary file to the next save of that file, in either mode", function()
  local size = PIECE + 100
  for _, how in ipairs{ "replace", "in place" } do
    local dir = folder()
    local path = dir .. "/doc.txt"
    check.write(path, "old")
    check.write(dir .. "/other.txt", "other")
    -- The child kills itself with SIGKILL at its second piece.
    local script = scratch .. "/killed.lua"
    check.write(script, [[
      local path = ...
      local qmsave = require "qmsave"
      local text = ("k"):rep(]] .. size .. [[)
      local calls = 0
      local view = { GetBytes = function(_, from, to)
                       calls = calls + 1
                       if calls == 2 then
                         local pid = io.open("/proc/self/stat"):read("*l"):match("^%d+")
                         os.execute("kill -9 " .. pid)
                       end
                       return text:sub(from + 1, to)
                     end,
                     SendMsg = function() return #text end }
      qmsave.save(view, path, "UTF-8")]])
    shell("%q %q %q", interpreter, script, path)
    local left = entries(dir)
    local temp = left:match("^(%.doc%.txt%.%d+%-[a-z2-7]+%.qmsave)|doc%.txt|other%.txt$")
    check.truthy(temp, how .. ": the killed save left its temporary file: " .. left)
    -- Where the file system reserves ahead, as large as the whole text.
    check.truthy(tonumber(shell("stat -c %%s %q", dir .. "/" .. temp)) >= PIECE, how .. ": the first piece is in it")
    check.eq(qmsave.save(view_of("x"), dir .. "/other.txt", "UTF-8", how), true, how .. ": another file's save")
    check.eq(entries(dir), left, how .. ": leaves it")
    check.eq(qmsave.save(view_of("new"), path, "UTF-8", how), true, how .. ": the next save")
    check.eq(entries(dir), "doc.txt|other.txt", how .. ": removes it")
    check.eq(check.read(path), "new", how .. ": and writes the file")
  end
  os.remove(scratch .. "/killed.lua")
end)

-- The program's door, as the program's interpreter keeps it in the
-- registry: answers the program would give, each after what another
-- program does to the file meanwhile.
local DOOR = "quillmere.may_replace"

check.case("the program is asked before the file is replaced, and a file it keeps is left as the other program left it", function()
  local registry = debug.getregistry()
  local text = ("n"):rep(PIECE + 10)
  local function append(path) shell("printf 'outside\\n' >> %q", path) end
  local function overwrite(path) shell("printf 'theirs\\n' > %q", path) end
  local cases = {
    -- name, how, what the other program does, the answer, what the door gives, the outcome, the file afterwards
    { "kept after an append", "replace", append, "keep", nil,
      "the file changed on disk while it was saved; the file is left as it was", "old\noutside\n" },
    { "kept after an overwrite in place", "replace", overwrite, "keep", nil,
      "the file changed on disk while it was saved; the file is left as it was", "theirs\n" },
    { "replaced once the user said so", "replace", append, "replace", nil, true, text },
    { "the document changed while the user was asked", "replace", append, "document changed", nil,
      "the document changed while it was saved; the file is left as it was", "old\noutside\n" },
    { "in place, kept before its first byte", "in place", append, "keep", nil,
      "the file changed on disk while it was saved; the file is left as it was", "old\noutside\n" },
    { "in place, written once the user said so", "in place", append, "replace", nil, true, text },
    -- A check that fails keeps the file and says why, with no kind: the
    -- user was asked nothing.
    { "a door that raises", "replace", append, nil, function(path) append(path) error("broken", 0) end,
      "the editor could not check whether the file may be replaced (the check raised: broken); "
        .. "the file is left as it was", "old\noutside\n" },
    { "a door that answers something else", "replace", append, nil, function(path) append(path) return 1 end,
      "the editor could not check whether the file may be replaced (the check gave no answer it knows); "
        .. "the file is left as it was", "old\noutside\n" },
    { "a judge that threw", "replace", append, nil,
      function(path) append(path) return "failed", "out of memory" end,
      "the editor could not check whether the file may be replaced (out of memory); the file is left as it was",
      "old\noutside\n" },
    { "in place, a door that raises before the first byte", "in place", append, nil,
      function(path) append(path) error("broken", 0) end,
      "the editor could not check whether the file may be replaced (the check raised: broken); "
        .. "the file is left as it was", "old\noutside\n" },
  }
  for _, c in ipairs(cases) do
    local path = document("old\n")
    local asked = {}
    registry[DOOR] = c[5] and function() return c[5](path) end or function(named)
      asked[#asked + 1] = named
      c[3](path)
      return c[4]
    end
    local ok, why, kind = qmsave.save(view_of(text), path, "UTF-8", c[2])
    registry[DOOR] = nil
    if c[6] == true then
      check.eq(ok, true, c[1] .. ": " .. tostring(why))
    else
      check.eq(ok, nil, c[1])
      check.eq(why, c[6], c[1] .. ": the reason")
      check.eq(kind, c[4] == "keep" and "changed" or nil, c[1] .. ": the kind")
    end
    if not c[5] then
      check.eq(#asked, 1, c[1] .. ": asked once")
      check.eq(asked[1], path, c[1] .. ": about the path as given")
    end
    check.truthy(check.read(path) == c[7], c[1] .. ": the file afterwards")
    check.eq(entries(path:match("^(.*)/")), "doc.txt", c[1] .. ": no temporary file")
  end
  -- A writer asks too: before its commit, or in place before its first
  -- write; a check that fails keeps the file there too, and says why.
  local doors = {
    { function() return "keep" end, "the file changed on disk while it was saved", "changed" },
    { function() error("broken", 0) end,
      "the editor could not check whether the file may be replaced (the check raised: broken); "
        .. "the file is left as it was", nil },
  }
  for _, door in ipairs(doors) do
    for _, how in ipairs{ "replace", "in place" } do
      local path = document("old\n")
      registry[DOOR] = function() append(path) return door[1]() end
      local writer = assert(qmsave.open(path, how))
      local wrote, failed, failedKind = writer:write("new")
      local ok, why, kind
      if wrote then ok, why, kind = writer:commit() else ok, why, kind = wrote, failed, failedKind end
      registry[DOOR] = nil
      check.eq(ok, nil, how .. ": the writer's save")
      check.eq(why, door[2], how .. ": the writer's reason")
      check.eq(kind, door[3], how .. ": the writer's kind")
      check.eq(check.read(path), "old\noutside\n", how .. ": the writer left the file")
      check.eq(entries(path:match("^(.*)/")), "doc.txt", how .. ": the writer's temporary file is gone")
    end
  end
  -- Without a door the file is replaced, as a save outside the program is.
  local path = document("old\n")
  check.eq(qmsave.save(view_of("new"), path, "UTF-8"), true, "no door")
  check.eq(check.read(path), "new", "no door: the text")
end)

-- The door through which the module tells the program which version of
-- its file a view's text now is: the file as the save put it in place
-- (the stamp as `stat` gives it, the size of the text written), once, and
-- nothing for a save that failed.
local TEXT_VERSION = "quillmere.text_version"

check.case("a save that put its file in place tells the program the version it wrote, once", function()
  local registry = debug.getregistry()
  local told = {}
  registry[TEXT_VERSION] = function(control, path, version) told[#told + 1] = { control, path, version } end
  for _, how in ipairs{ "replace", "in place" } do
    told = {}
    local path = document("old\n")
    local view = view_of("new text\n")
    check.eq(qmsave.save(view, path, "UTF-8 BOM", how), true, how)
    check.eq(#told, 1, how .. ": told once")
    check.truthy(told[1][1] == view, how .. ": of the view saved")
    check.eq(told[1][2], path, how .. ": with the path as given")
    local device, inode, size = told[1][3]:match("^(%d+) (%d+) %d+ %d+ (%d+) %d+$")
    check.eq(size, "12", how .. ": of the bytes written, the mark included")
    check.eq(device and (tonumber(device) .. " " .. inode), shell("stat -L -c '%%d %%i' %q", path):gsub("\n$", ""),
             how .. ": of the file in place")
  end
  told = {}
  local path = document("old\n")
  registry[DOOR] = function() return "keep" end
  check.eq(qmsave.save(view_of("new"), path, "UTF-8"), nil, "kept")
  registry[DOOR] = nil
  check.eq(#told, 0, "a save that did not happen tells nothing")
  registry[TEXT_VERSION] = function() error("broken") end
  check.eq(qmsave.save(view_of("new"), path, "UTF-8"), true, "a door that raises changes nothing of the save")
  registry[TEXT_VERSION] = nil
end)

-- The save of a child interpreter under a file-size limit (bash counts
-- kilobytes), which stands for a full disk, with SIGXFSZ ignored as the
-- program ignores it; what it answered.
local function save_under_limit(path, size, how, kilobytes, encoding)
  local script = scratch .. "/limited.lua"
  check.write(script, [[
    local path, size, how, encoding = ...
    local qmsave = require "qmsave"
    local text = ("n"):rep(tonumber(size))
    local view = { GetBytes = function(_, from, to) return text:sub(from + 1, to) end,
                   SendMsg = function() return #text end }
    io.write(tostring(select(2, qmsave.save(view, path, encoding, how))))]])
  return shell("bash -c %q", ("trap '' XFSZ; ulimit -f %d; exec %q %q %q %d %q %q"):format(
    kilobytes, interpreter, script, path, size, how, encoding or "UTF-8"))
end

check.case("a disk that cannot take the new text fails before the file is touched, in place too", function()
  local cases = {
    -- how, the old file's bytes, the new text's, encoding
    { "replace", 600000, 696320, "UTF-8" },
    { "in place", 600000, 696320, "UTF-8" },
    { "replace", 600000, 696320, "Latin-1" },
    { "in place", 600000, 655359, "UTF-8 BOM" },
    -- Beyond the limit already: growing it is not what fails.
    { "in place", 800000, 700000, "UTF-8" },
    { "replace", 800000, 700000, "Latin-1" },
  }
  for _, c in ipairs(cases) do
    local what = ("%s, %s, %d bytes over %d"):format(c[1], c[4], c[3], c[2])
    local old = ("o"):rep(c[2])
    local path = document(old)
    check.eq(save_under_limit(path, c[3], c[1], 640, c[4]), "File too large; the file is left as it was", what)
    check.truthy(check.read(path) == old, what .. ": the old text is whole, and as long as it was")
    check.eq(entries(path:match("^(.*)/")), "doc.txt", what .. ": no temporary file")
  end
end)

os.remove(scratch .. "/limited.lua")
shell("rm -rf %q", scratch)
check.done()
