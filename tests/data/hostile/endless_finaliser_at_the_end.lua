-- A finaliser that never returns, due when the state closes: no finaliser runs once
-- the script has ended.
-- expect: 0 Script finished.
local proxy = newproxy(true)
getmetatable(proxy).__gc = function() while true do end end
