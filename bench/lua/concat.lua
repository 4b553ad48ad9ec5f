-- String building with table.concat.
local t = os.clock()
for round = 1, 5 do
  local parts = {}
  for i = 1, 200000 do parts[#parts + 1] = tostring(i) .. "," end
  local s = table.concat(parts)
  assert(#s > 0)
end
print(string.format("%.4f", os.clock() - t))
