-- Numbers as the optimised Lua library must compute them, digit for digit as the plain
-- build: every result is printed with all 17 significant digits. A fused multiply-add
-- (floating-point contraction) would change the remainders and the polynomial.
local function show(name, value) print(name, string.format("%.17g", value)) end
show("1e17 % 3.3", 1e17 % 3.3)
show("-7.5 % 2", -7.5 % 2)
show("5.3 % -2", 5.3 % -2)
show("2^0.5", 2 ^ 0.5)
show("math.fmod(1e17, 3.3)", math.fmod(1e17, 3.3))
show("math.modf(-3.75)", (math.modf(-3.75)))
show("0.1 * 3 + 0.2", 0.1 * 3 + 0.2)
local x, poly = 1.0000001, 0
for i = 1, 12 do poly = poly * x + 1 / i end
show("polynomial", poly)
local sum = 0
for i = 1, 100000 do sum = sum + math.sin(i) * math.cos(i / 3) end
show("sum of products", sum)
show("math.floor(-0.5)", math.floor(-0.5))
show("math.huge - math.huge ~= itself", (math.huge - math.huge) ~= (math.huge - math.huge) and 1 or 0)
print("tostring", tostring(1 / 3), tostring(1e300 * 10), tostring(-0), tostring(2 ^ 53 + 1))
print("tonumber", tonumber("0x1F"), tonumber("  12.5e3  "), tonumber("1e"), tonumber("10", 2))
print("format", string.format("%5.2f|%g|%e|%d|%x", math.pi, 1e20, 12345.678, 3.99, 255))
