-- The extensions that make and find files and outline Lua documents; they
-- live in qmcommon/workspace.lua, which the File menu shares.
do
  -- The suite's shared modules live in common/lib, beside this plugin's folder.
  local folder = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
  local lib = folder .. "/../lib/?.lua"
  if not package.path:find(lib, 1, true) then package.path = lib .. ";" .. package.path end
end

require "qmcommon.workspace"
