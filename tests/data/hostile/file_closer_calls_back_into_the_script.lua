-- The io library closes a collected file through a closer the script can replace: here
-- pcall, which would call the file and so the script's endless __call as the state
-- closes. Nothing of the script may run then.
-- expect: 0 Script finished.
getmetatable(io.stdout).__call = function() while true do end end
debug.getfenv(io.stdout).__close = pcall
local f = io.tmpfile()
debug.getfenv(f).__close = pcall
