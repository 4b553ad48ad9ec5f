-- 10,000 prints of a 40-character line. The time from the first print until the last
-- line is in the file that stdout goes to (PRINT_FILE names it) goes to stderr, so a
-- front end that shows the text after print has returned is timed until all is shown.
local line = string.rep("0123456789", 4)
local count = 10000
local file = assert(os.getenv("PRINT_FILE"), "PRINT_FILE must name the file stdout goes to")
local function size()
  local f = assert(io.open(file, "rb"))
  local n = f:seek("end")
  f:close()
  return n
end
local t = os.clock()
for i = 1, count do print(line) end
io.stdout:flush()
while size() < count * (#line + 1) and os.clock() - t < 60 do end
io.stderr:write(string.format("%.4f\n", os.clock() - t))
