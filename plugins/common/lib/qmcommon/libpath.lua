-- Puts the suite's shared modules (common/lib, the parent of this folder)
-- first on the module path. Every plugin of the suite runs this file before
-- its first require, by a path relative to its own folder:
--
--   dofile((debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or ".") .. "/../lib/qmcommon/libpath.lua")
--
-- The entry is the folder as that path reached it ("<plugin folder>/../lib"),
-- added once per plugin folder, so each plugin finds its modules under the
-- same file names as when it wrote the entry itself.
local lib = (debug.getinfo(1, "S").source:match("^@(.*)/qmcommon/[^/]*$") or ".") .. "/?.lua"
if not package.path:find(lib, 1, true) then package.path = lib .. ";" .. package.path end
