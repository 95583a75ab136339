-- The extensions that make and find files and outline Lua documents; they
-- live in qmcommon/workspace.lua, which the File menu shares.
-- The suite's shared modules live in common/lib, beside this plugin's folder.
dofile((debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or ".") .. "/../lib/qmcommon/libpath.lua")

require "qmcommon.workspace"
