-- What the suite's stock-interpreter scripts share: a check that counts and
-- reports failures, and an ending that turns them into the exit status.
local M = { failures = 0 }

function M.check(condition, message)
  if not condition then
    M.failures = M.failures + 1
    io.stderr:write("FAIL: ", message, "\n")
  end
end

-- Ends the script: status 1 after any failure, else the line of success.
function M.finish(passed)
  if M.failures > 0 then
    io.stderr:write(M.failures, " failure(s)\n")
    os.exit(1)
  end
  print(passed)
end

return M
