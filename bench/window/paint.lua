-- A game's frame loop: each frame moves a swarm of balls in Lua and paints the nearest
-- of them in onpaint, for a fixed number of frames without pacing. Prints the loop's
-- seconds, and raises unless every frame was painted.
local width, height, frames, count, drawn = 320, 240, 300, 2000, 100
local seed = 12345
local function random(n)
  seed = (seed * 1103515245 + 12345) % 2147483648
  return seed % n
end
local balls = {}
for i = 1, count do
  balls[i] = {x = random(width), y = random(height), dx = random(7) - 3, dy = random(7) - 3, size = 2 + random(4)}
end

local function move(b)
  b.x, b.y = b.x + b.dx, b.y + b.dy
  if b.x < 0 and b.dx < 0 or b.x > width - b.size and b.dx > 0 then b.dx = -b.dx end
  if b.y < 0 and b.dy < 0 or b.y > height - b.size and b.dy > 0 then b.dy = -b.dy end
end

local painted = 0
local w = window.create({title = "paint", x = 0, y = 0, width = width, height = height, resize = false})
function w:onpaint(p)
  p:rectangle(0, 0, width, height, false, {0, 0, 0})
  for i = 1, drawn do
    local b = balls[i]
    p:rectangle(b.x, b.y, b.size, b.size, false, {255, 255, 255})
  end
  painted = painted + 1
end

local start = os.clock()
for _ = 1, frames do
  for _, b in ipairs(balls) do move(b) end
  w:invalidate(false)
  while window.hasmessages() do window.pumpmessages() end
end
local seconds = os.clock() - start
w:close()
assert(painted >= frames, painted .. " frames painted of " .. frames)
print(string.format("%.4f", seconds))
