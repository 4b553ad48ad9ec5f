-- A window made in a coroutine that is then collected: its messages still reach it.
-- expect: 0 Script finished.
local w
coroutine.wrap(function() w = window.create('Made in a coroutine') end)()
collectgarbage()
collectgarbage()
local churn = {}
for i = 1, 2000 do churn[i] = coroutine.create(function() end) end
churn = nil
local seen
w.onsettext = function(self, args) seen = args.title end
w:settitle('still here')
assert(seen == 'still here')
