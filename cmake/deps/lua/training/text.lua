-- The text of a game: scores and messages formatted, words found and replaced, a
-- high-score table saved as text and read back, numbers in and out of strings.
local names = {"Ada", "Brin", "Cato", "Dara", "Eli", "Fenn", "Gale", "Hild"}
local lines = {}
for frame = 1, 6000 do
  local name = names[frame % #names + 1]
  local score = (frame * 7919) % 100000
  local line = string.format("%-6s %7d  %5.1f%%  lvl %02d", name, score, (score / 1000), frame % 30)
  lines[#lines + 1] = line
  if #lines > 40 then table.remove(lines, 1) end
  local hud = "Score: " .. score .. "  Lives: " .. (frame % 4) .. "  Time: " .. tostring(frame / 60)
  assert(#hud > 0)
end

-- Saved as text, read back by patterns.
local saved = {}
for i, name in ipairs(names) do saved[#saved + 1] = name .. "=" .. (i * 1234) .. ";" end
local text = table.concat(saved, "\n")
local total, count = 0, 0
for round = 1, 2000 do
  for name, value in string.gmatch(text, "(%a+)=(%d+);") do
    total = total + tonumber(value)
    count = count + #name
  end
end

-- Messages built from templates.
local template = "Well done, $name! You reached level $level with $score points."
local made = 0
for i = 1, 20000 do
  local values = {name = names[i % #names + 1], level = tostring(i % 50), score = tostring(i * 3)}
  local message = template:gsub("%$(%w+)", values)
  made = made + #message
  local upper = message:upper():sub(1, 10)
  if upper:find("WELL", 1, true) then made = made + 1 end
  local b = message:byte(1, 5)
  made = made + b - string.char(b):byte()
end

-- A wrapped paragraph, word by word.
local words = {}
for w in ("the quick brown fox jumps over the lazy dog while the game keeps its score "):rep(40):gmatch("%S+") do
  words[#words + 1] = w
end
local wrapped, width = {}, 0
for round = 1, 30 do
  local row = {}
  width = 0
  for _, w in ipairs(words) do
    if width + #w + 1 > 60 then
      wrapped[#wrapped + 1] = table.concat(row, " ")
      row, width = {}, 0
    end
    row[#row + 1] = w
    width = width + #w + 1
  end
end
print(#lines, total, count, made, #wrapped, string.rep("-", 3))
