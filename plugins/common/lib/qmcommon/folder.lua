-- What the suite asks of the file system that Lua 5.1 cannot do itself:
-- the regular files of a folder, and a new file made only where no file is.
-- Both are the suite's native module's, so no child process runs and no
-- name can change what runs; names come back byte for byte, whatever bytes
-- they hold. Tested by lua5.1 without the program.
local qmsave = require "qmsave"

local M = {}

-- The File list takes at most this many names of one folder: adding a name
-- costs a few microseconds on the UI thread, and the rest is left out with a
-- message.
M.LIMIT = 10000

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

-- How long the UI thread waits for a folder's names: a folder that does not
-- answer sooner (a stalled network mount) is left for a later look.
M.WAIT_MS = 50

-- Whether the path names a folder that may be read; false and "timeout" when
-- it did not answer in time. The look is the listing's, on its worker.
function M.is_folder(path)
  if type(path) ~= "string" or path:sub(1, 1) ~= "/" then return false end
  local names, why = qmsave.list(path, 0, M.WAIT_MS)
  if names then return true end
  if why == "timeout" then return false, "timeout" end
  return false
end

-- The regular files in a full folder path (links followed), but those
-- beginning with ".", sorted by their bytes, at most limit of them; the
-- second result is true when the folder holds more. A folder that did not
-- answer in time gives nil and "timeout"; an unreadable one no names.
function M.files(folder, limit)
  limit = limit or M.LIMIT
  if folder:sub(1, 1) ~= "/" then return {}, false end
  local names, more = qmsave.list(folder, limit, M.WAIT_MS)
  if names then return names, more end
  if more == "timeout" then return nil, "timeout" end
  return {}, false
end

-- How long the UI thread waits for a new file to be made: the user asked for
-- it, so longer than for a look.
M.CREATE_WAIT_MS = 2000

-- Makes a new file at a full path holding the bytes, in one step that fails
-- when anything at all (a file, a folder, a link, even a dangling one) is
-- already there. Returns true, or nil and "exists", "timeout" (the folder did
-- not answer in time; the file may still appear) or the system's reason.
function M.create(path, bytes)
  return qmsave.create(path, bytes or "", M.CREATE_WAIT_MS)
end

return M
