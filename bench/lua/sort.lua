-- Sorting a million numbers from a fixed linear congruential sequence.
local values, seed = {}, 12345
for i = 1, 1e6 do
  seed = (seed * 1103515245 + 12345) % 2147483648
  values[i] = seed
end
local t = os.clock()
table.sort(values)
assert(values[1] <= values[2])
print(string.format("%.4f", os.clock() - t))
