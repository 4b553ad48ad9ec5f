-- Squares of the first five numbers, gathered into one line of output.
local squares = {}
for i = 1, 5 do
  squares[#squares + 1] = string.format("%d", i * i)
end
print("Squares: " .. table.concat(squares, " "))
print(_TORVALE_VERSION .. " on " .. _VERSION)
