-- Writes a document back to its file in the encoding it was read in, with
-- the line ends the control holds.
--
-- The whole save is one call of the suite's native module (qmsave.save): it
-- reads the very view the extension point handed in, in large ranges as the
-- control holds its bytes (GetBytes), whatever the locale; checks, before
-- the file is touched, that Latin-1 can hold every character; and replaces
-- the file in one step: the bytes go to a temporary file beside the target,
-- created exclusively under a name no one can guess and never through a
-- link, synced to the disk, given the owner, group and permission bits the
-- file had when the save began where the user may, and renamed over the
-- target unless another file took its name meanwhile. A text that changed
-- while it was written (a finaliser may edit the view) is not committed. So
-- a failed save leaves the old file as it was, a link stays a link to the
-- file it names, and every failure comes back with its reason. No Lua
-- code runs between the first byte and the commit: a plugin's call budget
-- cannot end a save half-way, and no temporary file is left behind.
--
-- Two failures have a way out that only the user may choose, so they come
-- back with a kind beside the reason: "latin1" when the text holds a
-- character Latin-1 cannot hold (it can be saved as UTF-8), and "folder"
-- when the file may be written but its folder takes no new file (it can be
-- written in place, not in one step: room for the whole text is reserved
-- first, so a full disk fails before the file is touched). A third kind,
-- "changed", says the user was asked already: another program changed the
-- file while it was saved, and the user kept it as that program left it.
local text = require "qmcommon.text"

local M = {}

-- The native module is required at the first save, not when the suite
-- loads: without it documents still open, and a save says what is missing.
local function saving_module()
  local ok, module = pcall(require, "qmsave")
  if ok and type(module) == "table" then return module end
  return nil
end

-- Saves the text of view (the view the extension point handed in) to path;
-- how is nil, or "in place" to rewrite the file itself (the user's choice
-- for a folder that takes no new file). Returns true, or nil, a reason and
-- the kind of a failure with a way out ("latin1", "folder") or one the user
-- was asked about ("changed"; nil for others).
function M.save(view, path, encoding, how)
  local canonical = text.canonical_encoding(encoding)
  if not canonical then return nil, ("the encoding %q is not one the editor can write"):format(encoding) end
  local qmsave = saving_module()
  if not qmsave then return nil, "the program's qmsave module cannot be loaded; the file is left as it was" end
  return qmsave.save(view, path, canonical, how)
end

return M
