-- Recursive calls: the hook runs on every call and return.
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local t = os.clock()
local r = fib(30)
assert(r == 832040)
print(string.format("%.4f", os.clock() - t))
