-- Run by parlune_test.lua in a child interpreter, so that the test sees what
-- the module writes to stdout and stderr: parses arg[1] (a file) and writes
-- the outline to the file arg[2].
local parlune = require "parlune"
local outline = parlune.parse_file(arg[1])
local file = assert(io.open(arg[2], "wb"))
file:write(outline)
file:close()
