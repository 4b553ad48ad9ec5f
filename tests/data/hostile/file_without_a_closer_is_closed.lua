-- The io library calls whatever its file's environment names as the closer, and a file
-- whose environment names none (or a Lua function) would be called through nothing.
-- Closing and collecting such a file are refused; the run's end closes it.
-- expect: 0 Script finished.
local f = io.tmpfile()
debug.setfenv(f, {})
assert(f:close() == nil)
local g = io.tmpfile()
debug.getfenv(g).__close = function() end
assert(io.close(g) == nil)
f, g = nil, nil
collectgarbage()
collectgarbage()
