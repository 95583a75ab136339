-- What the suite asks of the file system that Lua 5.1 cannot do itself:
-- the names in a folder, and a new file made only where no file is.
-- Both run a child through /bin/sh with a fixed command line in which every
-- path and text is one single-quoted word, so no name can change what runs;
-- names come back byte for byte, whatever bytes they hold. Pure Lua: tested
-- by lua5.1 without the program.
local M = {}

-- The File list takes at most this many names of one folder: adding a name
-- costs a few microseconds on the UI thread, and the rest is left out with a
-- message.
M.LIMIT = 10000

-- A text as one word of a shell command line.
function M.quote(s)
  return "'" .. (s:gsub("'", "'\\''")) .. "'"
end

-- The path of a name in a folder ("/" joins, and the root stays "/").
function M.join(folder, name)
  if folder:sub(-1) == "/" then return folder .. name end
  return folder .. "/" .. name
end

-- The folder a full path lies in; nil for a path without a "/".
function M.parent(path)
  local folder = path:match("^(.*)/[^/]*$")
  if folder == nil then return nil end
  if folder == "" then return "/" end
  return folder
end

-- Whether the path names a folder that may be read.
function M.is_folder(path)
  if type(path) ~= "string" or path:sub(1, 1) ~= "/" then return false end
  local probe = io.open(M.join(path, "."), "r")
  if probe then probe:close() end
  return probe ~= nil
end

-- The names in a full folder path, but those beginning with ".", sorted by
-- their bytes, at most limit of them; the second result is true when the
-- folder holds more. Folders, links and pipes are among them: which names are
-- regular files the File list finds out as it adds them. The system's own
-- order is taken unsorted so that a huge folder is read at its speed. An
-- unreadable folder gives no names.
function M.files(folder, limit)
  limit = limit or M.LIMIT
  if folder:sub(1, 1) ~= "/" then return {}, false end
  local command = "ls -U --zero --color=never -- " .. M.quote(folder) .. " 2>/dev/null | head -z -n " .. (limit + 1)
  local pipe = io.popen(command, "r")
  if not pipe then return {}, false end
  local listing = pipe:read("*a") or ""
  pipe:close()
  local names = {}
  for name in listing:gmatch("([^%z]+)%z") do names[#names + 1] = name end
  local more = #names > limit
  if more then names[#names] = nil end
  table.sort(names)
  return names, more
end

-- Makes a new file at a full path holding the bytes, in one step that fails
-- when anything at all (a file, a folder, a link, even a dangling one) is
-- already there: the shell's no-clobber creation opens exclusively. Returns
-- true, or nil and "exists" or the system's reason.
function M.create(path, bytes)
  local p = M.quote(path)
  local command = "exec 2>&1; set -C; p=" .. p .. "; if [ -e \"$p\" ] || [ -L \"$p\" ]; then echo exists;"
    .. " elif printf %s " .. M.quote(bytes or "") .. " > \"$p\"; then echo created; else echo failed; fi"
  local pipe = io.popen(command, "r")
  if not pipe then return nil, "no process could be started" end
  local answer = pipe:read("*a") or ""
  pipe:close()
  if answer:sub(-8) == "created\n" then return true end
  if answer:sub(-7) == "exists\n" then return nil, "exists" end
  -- The shell names the file and then the reason: "...: cannot create P: Reason".
  local reason = answer:match("([^:\n]*)\nfailed\n$")
  reason = reason and reason:gsub("^%s+", "") or ""
  if reason == "File exists" then return nil, "exists" end
  if reason == "" then reason = "the file could not be made" end
  return nil, reason
end

return M
