-- Fills the run's memory, then has a message delivered: the window procedure runs out
-- of memory outside any handler, and the run ends with Lua's error.
-- options: --memory 16
-- expect: 1 ERROR: *not enough memory
local w = window.create('Full')
w.onsettext = function() end
local head
local function grow() head = {head} end
while pcall(grow) do end
w:settitle('one more')
