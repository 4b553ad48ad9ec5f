-- Allocates without end: the run stops at its memory limit.
-- options: --memory 32
-- expect: 1 ERROR: not enough memory
local t = {}
while true do t[#t + 1] = {} end
