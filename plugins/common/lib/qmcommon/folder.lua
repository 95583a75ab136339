-- What the suite asks of the file system that Lua 5.1 cannot do itself:
-- the regular files of a folder, and a new file made only where no file is.
-- Both are the suite's native module's, so no child process runs and no
-- name can change what runs; names come back byte for byte, whatever bytes
-- they hold. Tested by lua5.1 without the program.
local qmsave = require "qmsave"

local M = {}

-- The File list takes the first this many names of one folder by their
-- bytes (and the open document): adding a name costs a few microseconds on
-- the UI thread, and the rest is left out with a message.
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

-- How long the UI thread waits for a folder to answer: a listing that has
-- not come by then goes on on its worker, and a later look (a wait of 0
-- only looks) takes it up.
M.WAIT_MS = 50

-- How long a folder gives nothing before it is said not to answer (a
-- stalled network mount): a busy machine may hold an ordinary folder's
-- listing for a second or two.
M.SILENT_MS = 5000

-- Whether the path names a folder that may be read; false and "timeout" when
-- it did not answer in time. The look is the listing's, on its worker; a
-- folder still being read (a huge one) has answered, so it is one.
function M.is_folder(path)
  if type(path) ~= "string" or path:sub(1, 1) ~= "/" then return false end
  local names, why = qmsave.list(path, 0, M.WAIT_MS)
  if names or why == "busy" then return true end
  if why == "timeout" then return false, "timeout" end
  return false
end

-- The regular files in a full folder path (links followed), but those
-- beginning with ".": the first limit of them by their bytes, and the name
-- wanted when it is one of them, sorted by their bytes. The second result is
-- true when the folder holds more; the third and fourth are the sizes and
-- modification times (seconds since the epoch) of the names, in their order,
-- read on the worker. A folder whose listing has not come within the wait
-- (WAIT_MS when not given) gives nil, "timeout" (it has read nothing yet)
-- or "busy" (it answers but was not read whole), and how many milliseconds
-- it has given nothing: the next look takes up the same listing. An
-- unreadable folder gives no names.
function M.files(folder, limit, wanted, wait)
  limit = limit or M.LIMIT
  if folder:sub(1, 1) ~= "/" then return {}, false, {}, {} end
  local names, more, sizes, times = qmsave.list(folder, limit, wait or M.WAIT_MS, wanted)
  if names then return names, more, sizes, times end
  if more == "timeout" or more == "busy" then return nil, more, sizes end
  return {}, false, {}, {}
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
