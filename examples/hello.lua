-- Hello, Torvale: everything a script prints goes to the Output window.
-- Press Shift+F5 to run it; it ends by itself.

-- cls empties the Output window, so each run starts on a clean page.
cls()
print("Hello from " .. _TORVALE_VERSION .. " on " .. _VERSION .. "!")

-- print takes any number of values and separates them with tabs, like Lua's own.
print("a number", 42, "a truth", true, "nothing", nil)

-- Text is UTF-8: any language, and emoji too. # counts bytes, not letters.
local greeting = "Привет, Γειά σου, こんにちは 👋"
print(greeting, #greeting .. " bytes")

-- string.format lines columns up.
print(string.format("%-6s %8s %10s", "n", "n^2", "2^n"))
for n = 1, 8 do
  print(string.format("%-6d %8d %10d", n, n * n, 2 ^ n))
end

-- Tables print as their address; table.concat shows what is inside.
local primes = {}
for candidate = 2, 50 do
  local isPrime = true
  for _, p in ipairs(primes) do
    if candidate % p == 0 then isPrime = false break end
  end
  if isPrime then primes[#primes + 1] = candidate end
end
print("Primes below 50: " .. table.concat(primes, ", "))

-- math.random draws from a high-quality generator; seed it to repeat a sequence.
math.randomseed(2026)
local rolls = {}
for i = 1, 10 do rolls[i] = math.random(6) end
print("Ten dice: " .. table.concat(rolls, " "))

-- sleep waits a number of seconds; fractions are fine.
for count = 3, 1, -1 do
  print(count .. "...")
  sleep(0.3)
end

-- A text of several lines is printed as it stands.
print([[
That's all. Try the other examples next:
  clock.lua, sketch.lua, animation.lua, game.lua ...]])
