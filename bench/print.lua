-- 10,000 prints of a 40-character line through the run protocol; the time goes to stderr.
local line = string.rep("0123456789", 4)
local t = os.clock()
for i = 1, 10000 do print(line) end
io.stderr:write(string.format("%.4f\n", os.clock() - t))
