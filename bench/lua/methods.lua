-- Method calls on a table with a metatable.
local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({n = 0}, Counter) end
function Counter:add(k) self.n = self.n + k end
function Counter:get() return self.n end
local c = Counter.new()
local t = os.clock()
for i = 1, 5e6 do c:add(1) c:get() end
assert(c:get() == 5e6)
print(string.format("%.4f", os.clock() - t))
