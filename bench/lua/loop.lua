-- A tight numeric loop: only the instruction-count hook runs.
local t = os.clock()
local x = 0
for i = 1, 1e8 do x = x + i end
assert(x > 0)
print(string.format("%.4f", os.clock() - t))
