-- Loading through the file module, in the stock interpreter: qmsave.read
-- checks a file whole, qmsave.fill hands it to a control through its
-- SendMsg (here a table that records the messages). Argument: the folder of
-- this script.
local here = arg[1]
package.path = here .. "/?.lua;" .. package.path
local check = require "check"
local qmsave = require "qmsave"

local scratch = os.tmpname()
os.remove(scratch)
assert(os.execute(string.format("mkdir %q", scratch)) == 0)
local serial = 0

local function file(bytes)
  serial = serial + 1
  local path = ("%s/f%d"):format(scratch, serial)
  check.write(path, bytes)
  return path
end

local CRLF, CR, LF = 0, 1, 2

check.case("what a file holds decides its encoding and line ends", function()
  local bom = "\239\187\191"
  local cases = {
    { "ascii", "int x;\n", "int x;\n", "UTF-8", LF },
    { "utf-8", "h\195\169llo \226\130\172 \240\159\152\128\n", nil, "UTF-8", LF },
    { "latin-1", "caf\233\r\n", "caf\195\169\r\n", "Latin-1", CRLF },
    { "bom", bom .. "bom\r", "bom\r", "UTF-8 BOM", CR },
    { "bom keeps what does not decode", bom .. "a\255", "a\255", "UTF-8 BOM", LF },
    { "bom alone", bom, "", "UTF-8 BOM", LF },
    { "empty", "", "", "UTF-8", LF },
    { "no line end", "last line", nil, "UTF-8", LF },
    { "cr at the end", "a\r", nil, "UTF-8", CR },
    { "lf before cr", "a\nb\r\n", nil, "UTF-8", LF },
    { "overlong form", "\192\175", "\195\128\194\175", "Latin-1", LF },
    { "surrogate", "\237\160\128", "\195\173\194\160\194\128", "Latin-1", LF },
    { "beyond U+10FFFF", "\244\144\128\128", "\195\180\194\144\194\128\194\128", "Latin-1", LF },
    { "sequence cut by the end", "ab\226\130", "ab\195\162\194\130", "Latin-1", LF },
    { "stray continuation byte", "a\128b", "a\194\128b", "Latin-1", LF },
    -- Past the eight-byte ASCII stride, one bad byte late in the file.
    { "late latin-1", ("x"):rep(100003) .. "\233", ("x"):rep(100003) .. "\195\169", "Latin-1", LF },
  }
  for _, c in ipairs(cases) do
    local text, info = qmsave.read(file(c[2]))
    check.eq(text, c[3] or c[2], c[1] .. ": text")
    check.eq(info.encoding, c[4], c[1] .. ": encoding")
    check.eq(info.eol, c[5], c[1] .. ": line ends")
    check.eq(info.size, #c[2], c[1] .. ": size")
    check.eq(info.bom, c[4] == "UTF-8 BOM", c[1] .. ": mark")
  end
end)

check.case("every Latin-1 byte becomes its character", function()
  local all, expected = {}, {}
  for b = 1, 255 do
    all[#all + 1] = string.char(b)
    expected[#expected + 1] = b < 128 and string.char(b)
      or string.char(0xC0 + math.floor(b / 64), 0x80 + b % 64)
  end
  local text, info = qmsave.read(file(table.concat(all)))
  check.eq(info.encoding, "Latin-1")
  check.eq(text, table.concat(expected))
end)

check.case("files the control cannot hold are refused with a kind", function()
  local fifo = scratch .. "/fifo"
  assert(os.execute(string.format("mkfifo %q", fifo)) == 0)
  local cases = {
    -- name, path, limit, kind, detail
    { "a NUL byte", file("a\0b"), nil, "nul" },
    { "a NUL byte after a mark", file("\239\187\191\0"), nil, "nul" },
    { "over the limit", file("12345"), 4, "size", 5 },
    { "over the limit once converted", file("\233\233\233"), 5, "grown" },
    { "missing", scratch .. "/none", nil, "open", "No such file or directory" },
    { "a folder", scratch, nil, "unreadable", "it is not a regular file" },
    -- A pipe nobody writes to must not hold the caller.
    { "a pipe", fifo, nil, "unreadable", "it is not a regular file" },
  }
  for _, c in ipairs(cases) do
    local text, kind, detail = qmsave.read(c[2], c[3])
    check.eq(text, nil, c[1])
    check.eq(kind, c[4], c[1] .. ": kind")
    check.eq(detail, c[5], c[1] .. ": detail")
  end
  check.eq(qmsave.read(file("1234"), 4), "1234", "a file of the limit's size")
  check.fails_with("the path holds a NUL byte)", qmsave.read, scratch .. "\0/x")
end)

-- A control that records its messages and keeps a text, as the editing
-- control would for the messages the loader sends.
local SCI = { CLEARALL = 2004, GETLENGTH = 2006, SETUNDOCOLLECTION = 2012, SETSAVEPOINT = 2014, GETEOLMODE = 2030,
  SETEOLMODE = 2031, BEGINUNDOACTION = 2078, ENDUNDOACTION = 2079, GETREADONLY = 2140, SETREADONLY = 2171,
  EMPTYUNDOBUFFER = 2175, UNDO = 2176, APPENDTEXT = 2282, SETMODEVENTMASK = 2359, GETMODEVENTMASK = 2378,
  POSITIONBEFORE = 2417, ALLOCATE = 2446, ADDUNDOACTION = 2560, DELETERANGE = 2645 }
local NAMES = {}
for name, number in pairs(SCI) do NAMES[number] = name end

local function control(text, fail_at)
  local c = { text = text or "", mask = 0x1FFFFF, readonly = 1, log = {}, inserts = {} }
  function c:SendMsg(message, w, l)
    local name = NAMES[message] or tostring(message)
    self.log[#self.log + 1] = name
    if name == fail_at then error("the control is gone") end
    if name == "GETREADONLY" then return self.readonly end
    if name == "SETREADONLY" then self.readonly = w end
    if name == "GETMODEVENTMASK" then return self.mask end
    if name == "SETMODEVENTMASK" then self.mask = w end
    -- The allocation names the file it is for.
    if name == "ALLOCATE" then self.allocated, self.allocated_for = w, l end
    -- What the text holds now is what was appended since it was cleared.
    -- The editing control frees its room with a text cleared whole.
    if name == "CLEARALL" then
      -- What listeners hear of the text going.
      self.cleared_heard = self.mask
      if #self.text > 0 then self.allocated = 0 end
      self.text, self.inserts = "", {}
    end
    if name == "APPENDTEXT" then
      self.text = self.text .. l:sub(1, w)
      self.inserts[#self.inserts + 1] = { bytes = w, heard = self.mask ~= 0 }
    end
    if name == "SETEOLMODE" then self.eol = w end
    if name == "GETEOLMODE" then return self.eol or LF end
    if name == "GETLENGTH" then return #self.text end
    if name == "POSITIONBEFORE" then return math.max(w - 1, 0) end
    if name == "DELETERANGE" then self.text = self.text:sub(1, w) .. self.text:sub(w + l + 1) end
    return 0
  end
  return c
end

check.case("a fill is one bulk insertion unheard, a last piece heard, with room after", function()
  local body = ("line of text\n"):rep(20000) .. "caf\233\r\n"
  local expected = ("line of text\n"):rep(20000) .. "caf\195\169\r\n"
  for _, undoable in ipairs({ false, true }) do
    local c = control("old")
    local path = file(body)
    local info = qmsave.fill(c, path, undoable)
    check.eq(c.text, expected, "text")
    check.eq(info.encoding, "Latin-1")
    check.eq(#c.inserts, 2, "insertions")
    check.eq(c.inserts[1].heard, false, "the bulk is not heard")
    check.eq(c.inserts[2].heard, true, "the last piece is heard")
    check.truthy(c.inserts[2].bytes <= 64 * 1024, "the last piece is small")
    check.truthy(c.allocated >= #expected + #expected / 8, "room after the text: " .. c.allocated)
    check.eq(c.allocated_for, path, "the allocation names the file it is for")
    check.eq(c.mask, 0x1FFFFF, "notifications are on again")
    check.eq(c.readonly, 1, "read-only again")
    check.eq(c.eol, LF, "line ends")
    local log = table.concat(c.log, " ")
    -- The old text goes heard only as about to go: the notice that it went
    -- would carry the whole of it, which the toolkit converts whole.
    check.eq(c.cleared_heard, 0x800, "the clear is heard as the text about to go, no more")
    if undoable then
      -- The step is marked as a reload's at its start, after each piece of
      -- the old text taken out and of the new one put in, and at its end.
      check.truthy(log:find("BEGINUNDOACTION ADDUNDOACTION GETMODEVENTMASK SETMODEVENTMASK GETLENGTH DELETERANGE "
        .. "ADDUNDOACTION CLEARALL")
        and log:find("APPENDTEXT ADDUNDOACTION ENDUNDOACTION"), log)
      check.truthy(not log:find("SETUNDOCOLLECTION"), log)
    else
      check.truthy(log:find("SETUNDOCOLLECTION GETMODEVENTMASK SETMODEVENTMASK CLEARALL")
        and log:find("SETUNDOCOLLECTION EMPTYUNDOBUFFER"), log)
    end
    check.truthy(log:find("SETSAVEPOINT SETREADONLY$"), log)
  end
end)

check.case("the pieces handed over do not pile up in the interpreter", function()
  local line = "line of text\n"
  local path = file(line:rep(16 * 1024 * 1024 / #line))
  collectgarbage("collect")
  local before = collectgarbage("count")
  -- Keeps no text: what the interpreter holds is the pieces' alone.
  local c = { bytes = 0, most = 0 }
  function c:SendMsg(message, w)
    if message == SCI.APPENDTEXT then
      self.bytes = self.bytes + w
      self.most = math.max(self.most, collectgarbage("count") - before)
    end
    return message == SCI.GETMODEVENTMASK and 0x1FFFFF or 0
  end
  check.truthy(qmsave.fill(c, path, false), "filled")
  check.eq(c.bytes, 16 * 1024 * 1024 - (16 * 1024 * 1024) % #line, "bytes handed over")
  -- The piece in hand and at most a couple of earlier ones.
  check.truthy(c.most < 3 * 1024, ("the interpreter grew by %d KiB"):format(c.most))
end)

check.case("a file that is refused leaves the control untouched, or put back when refused late", function()
  local c = control("kept")
  local info, kind = qmsave.fill(c, file("a\0b"), true)
  check.eq(info, nil)
  check.eq(kind, "nul")
  -- A reload reads the length of the text it would replace, and no more.
  check.eq(table.concat(c.log, " "), "GETLENGTH", "messages sent")
  check.eq(c.text, "kept")
  -- A NUL byte or a Latin-1 text over the limit found after the first piece:
  -- a first load is left empty; a reload, read whole before the control is
  -- touched, leaves it as it was.
  local late = ("x"):rep(3 * 1024 * 1024)
  local cases = {
    { "a late NUL byte", late .. "\0", nil, "nul" },
    { "latin-1 grown late over the limit", late .. ("\233"):rep(40), #late + 60, "grown" },
  }
  for _, case in ipairs(cases) do
    for _, undoable in ipairs({ false, true }) do
      c = control("old")
      info, kind = qmsave.fill(c, file(case[2]), undoable, case[3])
      check.eq(info, nil, case[1])
      check.eq(kind, case[4], case[1] .. ": kind")
      check.eq(c.mask, 0x1FFFFF, case[1] .. ": notifications are on again")
      check.eq(c.readonly, 1, case[1] .. ": read-only again")
      local log = table.concat(c.log, " ")
      if undoable then
        check.eq(log, "GETLENGTH", case[1] .. ": a reload reads the old text's length, no more")
        check.eq(c.text, "old", case[1])
      else
        check.truthy(log:find("SETUNDOCOLLECTION EMPTYUNDOBUFFER"), log)
      end
      for _, insert in ipairs(c.inserts) do check.eq(insert.heard, false, case[1] .. ": no piece heard") end
    end
  end
end)

-- The file is read once on the load's path, checks and all, and the program
-- hears of the load before the file has been read through: a large load
-- shows its progress from its start. /proc/self/io counts the bytes the
-- process read.
check.case("a fill reads its file once and tells its first step before the end of the file is read", function()
  local function bytes_read()
    local io_file = assert(io.open("/proc/self/io"))
    local text = io_file:read("*a")
    io_file:close()
    return tonumber(text:match("rchar:%s*(%d+)"))
  end
  local size = 24 * 1024 * 1024
  local line = "int value = compute(42); /* caf\195\169 */\n"
  local cases = {
    { "utf-8", line:rep(size / #line) },
    { "latin-1 met early", "caf\233\n" .. ("x"):rep(size) },
  }
  local registry = debug.getregistry()
  for _, case in ipairs(cases) do
    local path = file(case[2])
    local first
    local before = bytes_read()
    registry["quillmere.work_progress"] = function(_, _, done)
      if not first then first = { done = done, read = bytes_read() - before } end
    end
    local c = { bytes = 0 }
    function c:SendMsg(message, w)
      if message == SCI.APPENDTEXT then self.bytes = self.bytes + w end
      return message == SCI.GETMODEVENTMASK and 0x1FFFFF or 0
    end
    local info = qmsave.fill(c, path, false)
    registry["quillmere.work_progress"] = nil
    local read = bytes_read() - before
    check.truthy(info, case[1] .. ": filled")
    check.truthy(first and first.read < #case[2] / 2,
      ("%s: the first step came after %s bytes of %d were read"):format(case[1], first and first.read or "all", #case[2]))
    check.truthy(read < #case[2] * 1.1, ("%s: %d bytes read for a file of %d"):format(case[1], read, #case[2]))
    os.remove(path)
  end
end)

-- A fill that completed tells the program which version of the file the
-- control holds (the door of platform/TextVersionDoor.h): the file as it
-- was read, once, whoever called the fill; a fill that took nothing tells
-- nothing.
check.case("a fill that completed tells the program the version it read, once", function()
  local registry = debug.getregistry()
  local told = {}
  registry["quillmere.text_version"] = function(control, path, version)
    told[#told + 1] = { control, path, version }
  end
  for _, undoable in ipairs{ false, true } do
    told = {}
    local text = "int x;\n"
    local path = file(text)
    local c = control("old")
    check.truthy(qmsave.fill(c, path, undoable), "filled")
    check.eq(#told, 1, "told once")
    check.truthy(told[1][1] == c, "of the control filled")
    check.eq(told[1][2], path, "with the path as given")
    local device, inode, size = told[1][3]:match("^(%d+) (%d+) %d+ %d+ (%d+) %d+$")
    check.eq(size, tostring(#text), "of the bytes read")
    local stat = assert(io.popen(("stat -L -c '%%d %%i' %q"):format(path)))
    check.eq(device and (device .. " " .. inode), (stat:read("*l")), "of the file read")
    stat:close()
  end
  told = {}
  check.eq(qmsave.fill(control("old"), file("a\0b"), true), nil, "refused")
  check.eq(#told, 0, "a fill that took nothing tells nothing")
  registry["quillmere.text_version"] = function() error("broken") end
  check.truthy(qmsave.fill(control(), file("x"), false), "a door that raises changes nothing of the fill")
  registry["quillmere.text_version"] = nil
end)

check.case("a control failing half-way is put back and the error raised", function()
  local big = ("x"):rep(200000)
  -- A first load is left empty; a reload takes its old text back by undo.
  for _, case in ipairs({ { false, "SETUNDOCOLLECTION EMPTYUNDOBUFFER" }, { true, "ENDUNDOACTION UNDO" } }) do
    local c = control("old", "APPENDTEXT")
    local message = check.fails(qmsave.fill, c, file(big), case[1])
    check.truthy(message:find("the control is gone"), message)
    check.eq(c.mask, 0x1FFFFF, "notifications are on again")
    check.eq(c.readonly, 1, "read-only again")
    local log = table.concat(c.log, " ")
    check.truthy(log:find(case[2]), log)
  end
end)

check.case("a fill read in pieces hands over what a whole read gives", function()
  local piece = 1024 * 1024
  local bom = "\239\187\191"
  local x = function(n) return ("x"):rep(n) end
  local cases = {
    -- name, file bytes
    { "two bytes across the piece boundary", x(piece - 1) .. "\195\169y\n" },
    { "four bytes across the piece boundary", x(piece - 2) .. "\240\159\152\128\n" },
    { "latin-1 after the first piece", x(piece + 10) .. "\233\n" },
    { "a sequence cut across the boundary and by the end", x(piece - 1) .. "\226\130" },
    { "a sequence cut by the end of a whole piece", x(piece - 1) .. "\195" },
    { "cr lf across the boundary", x(piece - 1) .. "\r\nz" },
    { "cr alone at the boundary", x(piece - 1) .. "\rz\n" },
    { "a mark before a large file", bom .. x(piece) .. "\255\r\n" },
    { "many characters before the last piece", ("\195\169"):rep(100000) .. "\n" },
    { "latin-1 in the last piece", ("\233"):rep(100000) },
    -- UTF-8 characters went in before the first byte that is no UTF-8: the
    -- text is handed over again from its start, as Latin-1.
    { "latin-1 after utf-8 characters went in", ("\195\169"):rep(piece) .. "\233\n" },
    { "latin-1 after utf-8 characters, in the last piece", "\195\169" .. x(2 * piece) .. "\233" },
  }
  for _, c in ipairs(cases) do
    local path = file(c[2])
    local text, expected = qmsave.read(path)
    local filled = control("old")
    local info = qmsave.fill(filled, path, false)
    check.truthy(filled.text == text, c[1] .. ": the same text")
    for _, key in ipairs({ "encoding", "eol", "bom", "size" }) do
      check.eq(info[key], expected[key], c[1] .. ": " .. key)
    end
    -- An eighth of the file; a Latin-1 text that grew is left a sixteenth of itself at the least.
    check.truthy(filled.allocated >= #text + #text / (info.encoding == "Latin-1" and 16 or 8),
      c[1] .. ": room after the text")
    local heard = 0
    for i, insert in ipairs(filled.inserts) do
      if insert.heard then heard = heard + 1 end
      check.eq(insert.heard, i == #filled.inserts, c[1] .. ": only the last piece is heard")
    end
    check.eq(heard, 1, c[1] .. ": heard once")
    check.truthy(filled.inserts[#filled.inserts].bytes <= 64 * 1024, c[1] .. ": the last piece is small")
    if info.encoding ~= "UTF-8 BOM" then
      -- Every piece starts on a character.
      local at = 1
      for _, insert in ipairs(filled.inserts) do
        local byte = text:byte(at)
        check.truthy(not byte or byte < 0x80 or byte >= 0xC0, c[1] .. ": a piece starts inside a character")
        at = at + insert.bytes
      end
    end
  end
end)

check.case("a file the kernel makes up as it is read fills with what it gives, as read takes it", function()
  -- Each states a size that is not its own: 0 under /proc, a page under /sys.
  local made_up = { "/proc/version", "/proc/filesystems", "/sys/devices/system/cpu/possible" }
  local tried = 0
  for _, path in ipairs(made_up) do
    local text, expected = qmsave.read(path)
    if text then
      tried = tried + 1
      local filled = control("old")
      local info, kind, detail = qmsave.fill(filled, path, false)
      check.truthy(info, path .. ": taken, not " .. tostring(kind) .. " " .. tostring(detail))
      check.truthy(#text > 0, path .. ": read gives its text")
      check.eq(filled.text, text, path .. ": the text read gives")
      check.eq(info.size, expected.size, path .. ": its size is what it gave")
      -- A reload, read whole before the control is touched.
      local reloaded = control("old")
      check.truthy(qmsave.fill(reloaded, path, true), path .. ": taken again")
      check.eq(reloaded.text, text, path .. ": reloaded")
    end
  end
  check.truthy(tried > 0, "no file of the kernel's could be read")
end)

check.case("a character cut by any boundary is judged whole, the last piece's included", function()
  local KiB, MiB = 1024, 1024 * 1024
  -- A control that only gathers what it is handed.
  local function gatherer()
    local c = { pieces = {} }
    function c:SendMsg(message, w, l)
      if message == SCI.APPENDTEXT then self.pieces[#self.pieces + 1] = l:sub(1, w) end
      return message == SCI.GETMODEVENTMASK and 0x1FFFFF or 0
    end
    return c
  end
  local characters = { "\195\169", "\228\184\173", "\240\159\152\128" }
  for _, boundary in ipairs({ 4 * KiB, 64 * KiB, MiB, 2 * MiB, 4 * MiB, 16 * MiB }) do
    for _, char in ipairs(characters) do
      for cut = 1, #char - 1 do
        local before = boundary - cut
        local dense = ("a"):rep(before % #char) .. char:rep(math.floor(before / #char))
        local cases = {
          -- name, the file's bytes, its encoding
          { "single, at the end", ("a"):rep(before) .. char, "UTF-8" },
          { "single, then more", ("a"):rep(before) .. char .. "x" .. char, "UTF-8" },
          { "single, then a line", ("a"):rep(before) .. char .. "\n" .. ("b"):rep(100) .. "\n", "UTF-8" },
          { "dense, at the end", dense .. char, "UTF-8" },
          { "dense, then more", dense .. char:rep(5), "UTF-8" },
          { "single, cut by the end", ("a"):rep(before) .. char:sub(1, cut), "Latin-1" },
          { "single, its end torn off", ("a"):rep(before) .. char:sub(1, #char - 1) .. "x", "Latin-1" },
        }
        for _, c in ipairs(cases) do
          local what = ("%s of %d bytes cut after %d at %d"):format(c[1], #char, cut, boundary)
          local path = file(c[2])
          local text, expected = qmsave.read(path)
          local gathered = gatherer()
          local info = qmsave.fill(gathered, path, false)
          check.eq(expected.encoding, c[3], what .. ": read")
          check.eq(info.encoding, c[3], what .. ": fill")
          check.truthy(table.concat(gathered.pieces) == text, what .. ": the control holds what read gives")
          os.remove(path)
        end
      end
    end
  end
end)

check.case("a file is judged by its bytes while it is handed over, not by its links or mode", function()
  local registry = debug.getregistry()
  local DOOR = "quillmere.work_progress"
  local function sh(command, ...) assert(os.execute(command:format(...)) == 0, command) end
  -- name, what another program does once the first piece went over, whether the file is taken
  local cases = {
    { "a hard link made and removed", function(path) sh("ln %q %q.link && rm %q.link", path, path, path) end, true },
    { "its mode changed and put back", function(path) sh("chmod 600 %q && chmod 644 %q", path, path) end, true },
    { "a byte rewritten, its times put back", function(path)
      sh("cp -p %q %q.times", path, path)
      local out = assert(io.open(path, "r+b"))
      out:write("#")
      out:close()
      sh("touch -r %q.times %q && rm %q.times", path, path, path)
    end, false },
    { "grown by a line", function(path)
      local out = assert(io.open(path, "ab"))
      out:write("more\n")
      out:close()
    end, false },
  }
  local text = ("line\n"):rep(3 * 1024 * 1024 / 5)
  for _, case in ipairs(cases) do
    for _, undoable in ipairs({ false, true }) do
      local what = ("%s, %s"):format(case[1], undoable and "a reload" or "a first load")
      local path = file(text)
      local c = control("old")
      local done
      registry[DOOR] = function(_, _, bytes)
        if bytes > 0 and not done then done = true; case[2](path) end
      end
      local info, kind, detail = qmsave.fill(c, path, undoable)
      registry[DOOR] = nil
      check.truthy(done, what .. ": held after the first piece")
      check.eq(c.mask, 0x1FFFFF, what .. ": notifications are on again")
      check.eq(c.readonly, 1, what .. ": read-only again")
      if case[3] then
        check.truthy(info, what .. ": taken")
        check.truthy(c.text == text, what .. ": the file's text")
      else
        check.eq(info, nil, what .. ": refused")
        check.eq(kind, "unreadable", what)
        check.eq(detail, "the file changed while it was read", what)
        if undoable then
          check.eq(table.concat(c.log, " "), "GETLENGTH", what .. ": a reload leaves the control untouched")
          check.eq(c.text, "old", what)
        else
          check.truthy(table.concat(c.log, " "):find("SETUNDOCOLLECTION EMPTYUNDOBUFFER"), what)
          check.eq(c.text, "", what .. ": a first load is left empty")
        end
      end
      os.remove(path)
    end
  end
end)

check.case("each piece handed over is told to the program's door, and the end however the fill ends", function()
  local registry = debug.getregistry()
  local DOOR = "quillmere.work_progress"
  local steps
  local function door(...) steps[#steps + 1] = { ... } end
  local path = file(("line of text\n"):rep(300000))
  -- name, the control's failing message, a door that raises
  local cases = {
    { "a fill", nil, false },
    { "a control failing half-way", "APPENDTEXT", false },
    { "a door that raises", nil, true },
  }
  for _, case in ipairs(cases) do
    steps = {}
    registry[DOOR] = case[3] and function(...) door(...); error("a hostile door") end or door
    local c = control("old", case[2])
    local ok = pcall(qmsave.fill, c, path, false)
    registry[DOOR] = nil
    check.eq(ok, case[2] == nil, case[1] .. ": filled")
    if ok then check.eq(#c.text, 300000 * 13, case[1] .. ": the whole text") end
    check.truthy(#steps >= 2, case[1] .. ": steps told")
    local total = 300000 * 13
    check.eq(steps[1][1], "load", case[1] .. ": the work")
    check.eq(steps[1][2], path, case[1] .. ": the file")
    check.eq(steps[1][3], 0, case[1] .. ": the first step")
    for i, step in ipairs(steps) do
      check.eq(step[4], total, case[1] .. ": the total")
      if i > 1 then check.truthy(step[3] >= steps[i - 1][3], case[1] .. ": steps go forward") end
      check.eq(step[3] == total, i == #steps, case[1] .. ": only the last step is the end")
    end
    if ok then check.truthy(#steps >= 4, case[1] .. ": a step per piece: " .. #steps) end
  end
end)

check.case("a fill the program's door asks to stop stops before the next piece and is put back", function()
  local registry = debug.getregistry()
  local DOOR = "quillmere.work_progress"
  local total = 300000 * 13
  local path = file(("line of text\n"):rep(300000))
  -- name, the step whose answer is the first to ask for a stop, undoable, the
  -- messages that put the control back
  local cases = {
    { "at the first step, before any text", 1, false, "SETUNDOCOLLECTION EMPTYUNDOBUFFER" },
    { "after the first piece", 2, false, "SETUNDOCOLLECTION EMPTYUNDOBUFFER" },
    { "a reload after the first piece, before it touched the control", 2, true, "" },
  }
  for _, case in ipairs(cases) do
    local steps = {}
    registry[DOOR] = function(...)
      steps[#steps + 1] = { ... }
      return #steps >= case[2]
    end
    local c = control("old")
    local info, kind = qmsave.fill(c, path, case[3])
    registry[DOOR] = nil
    check.eq(info, nil, case[1] .. ": not filled")
    check.eq(kind, "stopped", case[1] .. ": the kind")
    local appended = 0
    for _, name in ipairs(c.log) do
      if name == "APPENDTEXT" then appended = appended + 1 end
    end
    check.eq(appended, case[3] and 0 or case[2] - 1, case[1] .. ": no piece after the answer")
    check.eq(#steps, case[2] + 1, case[1] .. ": the steps, and the end")
    -- A reload's steps cover its reading, the old text going and the new
    -- one handed over.
    check.eq(steps[#steps][3], case[3] and 2 * total + #"old" or total, case[1] .. ": the end is told")
    check.eq(c.mask, 0x1FFFFF, case[1] .. ": notifications are on again")
    check.eq(c.readonly, 1, case[1] .. ": read-only again")
    local log = table.concat(c.log, " ")
    check.truthy(log:find(case[4], 1, true), case[1] .. ": " .. log)
    check.eq(c.text, case[3] and "old" or "", case[1] .. ": a first load leaves no text, a reload its own")
  end
end)

-- A reload's second half puts the new text where the old one was: stopped
-- there, the tab would be left half replaced. It says from its start, before
-- the old text goes, that it cannot be stopped, and each of its steps says
-- so; a door that asks every step to stop still gets the whole text.
check.case("a reload tells that it cannot be stopped once it begins to replace the text, and is not", function()
  local registry = debug.getregistry()
  local DOOR = "quillmere.work_progress"
  local total = 300000 * 13
  local text = ("line of text\n"):rep(300000)
  local path = file(text)
  local steps = {}
  local c = control("old")
  registry[DOOR] = function(work, _, done, _, stoppable)
    steps[#steps + 1] = { done = done, stoppable = stoppable, at = #c.log }
    return stoppable == false
  end
  local info = qmsave.fill(c, path, true)
  registry[DOOR] = nil
  check.truthy(info, "filled")
  check.truthy(c.text == text, "the whole new text")
  local first
  for i, step in ipairs(steps) do
    if step.stoppable == false and not first then first = i end
    if first then check.eq(step.stoppable, false, "every later step cannot be stopped: " .. i) end
    if not first then check.eq(step.stoppable, true, "the reading can be: " .. i) end
  end
  check.truthy(first, "told")
  check.eq(steps[first].done, total, "told as the reading ends")
  local cleared
  for i, name in ipairs(c.log) do
    if (name == "DELETERANGE" or name == "CLEARALL") and not cleared then cleared = i end
  end
  check.truthy(steps[first].at < cleared, "told before the old text goes")
  check.truthy(#steps - first >= 3, "a step per piece put in: " .. (#steps - first))
  check.eq(steps[#steps].done, 2 * total + #"old", "the end")
  os.remove(path)
end)

-- A byte that is no UTF-8 met near the end, after UTF-8 characters went in:
-- the text is handed over again from its start, into room given again, and
-- the steps told go on moving over the second reading; the text is the
-- file's Latin-1, which a save in Latin-1 gives back byte for byte.
check.case("a late Latin-1 byte reads the file once more, its progress moving, and saves back unchanged", function()
  local registry = debug.getregistry()
  local DOOR = "quillmere.work_progress"
  local piece = 1024 * 1024
  local lines = function(n) return ("int value = compute(42);\n"):rep(n / 25) end
  -- name, the file's bytes
  local cases = {
    { "in the last piece", "caf\195\169 " .. lines(8 * piece) .. "na\239ve\n" },
    { "in the last MiB", "caf\195\169 " .. lines(8 * piece) .. "na\239ve\n" .. lines(piece / 2) },
  }
  for _, case in ipairs(cases) do
    local path = file(case[2])
    local steps = {}
    registry[DOOR] = function(_, _, done, total) steps[#steps + 1] = { done, total } end
    local c = control("old")
    local cleared_at
    local send = c.SendMsg
    function c:SendMsg(message, w, l)
      if message == SCI.CLEARALL and #self.text > 0 then cleared_at = #steps end
      return send(self, message, w, l)
    end
    local info = qmsave.fill(c, path, false)
    registry[DOOR] = nil
    check.eq(info.encoding, "Latin-1", case[1] .. ": found Latin-1")
    check.truthy(c.text == (qmsave.read(path)), case[1] .. ": the file's Latin-1 text")
    check.truthy(cleared_at, case[1] .. ": handed over again from its start")
    check.truthy(c.allocated >= #c.text + #c.text / 16, case[1] .. ": room after the text handed over again")
    -- Past the step told when the text was cleared, each step is further on.
    local moving = 0
    for i = cleared_at + 2, #steps do
      local before, now = steps[i - 1][1] / steps[i - 1][2], steps[i][1] / steps[i][2]
      check.truthy(now > before, ("%s: step %d of %d goes on from %.3f to %.3f"):format(case[1], i, #steps, before, now))
      moving = moving + 1
    end
    check.truthy(moving >= 4, case[1] .. ": steps told over the second reading: " .. moving)
    check.eq(steps[#steps][1], steps[#steps][2], case[1] .. ": the last step is the end")
    local copy = scratch .. "/late-saved.txt"
    local view = {}
    function view:GetBytes(from, to) return c.text:sub(from + 1, to) end
    function view:SendMsg(message) return message == 2006 and #c.text or 0 end
    check.truthy(qmsave.save(view, copy, info.encoding), case[1] .. ": saved")
    local saved = assert(io.open(copy, "rb"))
    check.truthy(saved:read("*a") == case[2], case[1] .. ": saved back byte for byte")
    saved:close()
    os.remove(path)
    os.remove(copy)
  end
end)

assert(os.execute(string.format("rm -rf %q", scratch)) == 0)
check.done()
