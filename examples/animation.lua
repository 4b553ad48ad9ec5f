-- Animation: glowing bubbles drift over a night sky at a steady 30 frames a second.
-- Shows sprites with soft, see-through edges made pixel by pixel, blended onto an
-- off-screen back buffer each frame, the back buffer copied to the window in one go (so
-- nothing flickers), and syncframe keeping the pace. Close the window, or press
-- Shift+F7, to end. The title shows how many frames a second the loop really achieves.

local width, height, bubbleCount = 480, 320, 14
math.randomseed(os.time()) -- a new show every run; put a fixed number here to see one again

-- The sky: a column of graded colour, copied across the whole width, with a few stars.
local sky = image.create(width, height)
local column = image.create(1, height)
for y = 0, height - 1 do
  local t = y / height
  column:setpixel(0, y, rgba(math.floor(10 + 40 * t), math.floor(12 + 20 * t), math.floor(40 + 70 * t)))
end
for x = 0, width - 1 do column:blit(sky, x, 0) end
for _ = 1, 120 do
  local shade = math.random(120, 255)
  sky:setpixel(math.random(0, width - 1), math.random(0, height - 1), rgba(shade, shade, shade))
end

-- A bubble sprite: opaque and nearly white in the middle, fading to fully transparent at
-- the rim. Blitting it onto an image mixes each pixel in proportion to its alpha.
local function makeBubble(radius, red, green, blue)
  local sprite = image.create(2 * radius + 1, 2 * radius + 1)
  sprite:clear(rgba(0, 0, 0, 0))
  for y = -radius, radius do
    for x = -radius, radius do
      local d = math.sqrt(x * x + y * y) / radius
      if d < 1 then
        local white = math.max(0, 1 - 3 * d) -- how much of the hot, white core shows here
        sprite:setpixel(x + radius, y + radius, rgba(math.floor(red + (255 - red) * white),
          math.floor(green + (255 - green) * white), math.floor(blue + (255 - blue) * white),
          math.floor(255 * math.min(1, 1.6 * (1 - d)))))
      end
    end
  end
  return sprite
end

local tints = {{255, 90, 120}, {90, 200, 255}, {140, 255, 120}, {255, 200, 60}, {200, 120, 255}}
local bubbles = {}
for i = 1, bubbleCount do
  local radius = math.random(8, 26)
  local tint = tints[(i - 1) % #tints + 1]
  bubbles[i] = {
    sprite = makeBubble(radius, tint[1], tint[2], tint[3]), radius = radius,
    x = math.random(radius, width - radius), y = math.random(radius, height - radius),
    dx = (math.random() - 0.5) * 6, dy = (math.random() - 0.5) * 6,
  }
end

local function move(b)
  b.x, b.y = b.x + b.dx, b.y + b.dy
  -- Bounce off the edges: turn back whichever way points out of the window.
  if b.x < b.radius and b.dx < 0 or b.x > width - b.radius and b.dx > 0 then b.dx = -b.dx end
  if b.y < b.radius and b.dy < 0 or b.y > height - b.radius and b.dy > 0 then b.dy = -b.dy end
end

local back = image.create(width, height)
local w = window.create({title = "Animation", x = 120, y = 80, width = width, height = height, resize = false})
function w:onpaint(p) back:blit(p, 0, 0) end

local frames, second = 0, os.time()
while window.getcount() > 0 do
  sky:blit(back, 0, 0)
  for _, b in ipairs(bubbles) do
    move(b)
    b.sprite:blit(back, math.floor(b.x) - b.radius, math.floor(b.y) - b.radius)
  end
  -- Repaint without erasing (the back buffer covers everything), then handle whatever
  -- is waiting, that repaint included, before waiting for the next frame.
  w:invalidate(false)
  while window.getcount() > 0 and window.hasmessages() do
    window.pumpmessages()
  end
  syncframe(1 / 30)
  frames = frames + 1
  if os.time() ~= second and window.getcount() > 0 then
    w:settitle(string.format("Animation - %d frames a second", frames))
    frames, second = 0, os.time()
  end
end
