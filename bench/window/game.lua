-- A learner's game, piece by piece: colour tables, sprites blended onto a 640x480 frame,
-- the frame presented in a window, filled shapes, and how many sprites fit in a frame at
-- 60 frames a second. Each figure is the best of a few rounds of a loop long enough for
-- os.clock; the per-call figures come with a library call that returns a number beside them.
local function best(rounds, work)
  local fastest = math.huge
  for _ = 1, rounds do
    local start = os.clock()
    work()
    fastest = math.min(fastest, os.clock() - start)
  end
  return fastest
end

local W, H = 640, 480
local frame = image.create(W, H)

-- Colours: nanoseconds a call.
local calls = 200000
local function perCall(f) return best(3, f) / calls * 1e9 end
local number = perCall(function() local abs = math.abs for i = 1, calls do abs(i) end end)
local rgbaNs = perCall(function() for i = 1, calls do rgba(1, 2, 3, 4) end end)
local rgbNs = perCall(function() for i = 1, calls do rgb(1, 2, 3) end end)
local getNs = perCall(function() for i = 1, calls do frame:getpixel(i % W, 7) end end)
local made = perCall(function()
  for i = 1, calls do local c = {1, 2, 3, 4, r = 1, red = 1, g = 2, green = 2, b = 3, blue = 3, a = 4, alpha = 4} end
end)
print(string.format("colours: rgba %.0f ns, rgb %.0f ns, getpixel %.0f ns a call (target: each at most 350); math.abs %.0f ns, the same table from a constructor %.0f ns",
  rgbaNs, rgbNs, getNs, number, made))

-- Sprites: soft has an opaque middle fading to clear corners, opaque is opaque throughout.
local function sprite(side, soft)
  local img = image.create(side, side)
  local c = (side - 1) / 2
  for y = 0, side - 1 do
    for x = 0, side - 1 do
      local r = math.sqrt((x - c) ^ 2 + (y - c) ^ 2) / (side / 2)
      local a = soft and math.max(0, math.min(255, math.floor((1 - r) * 2 * 255))) or 255
      img:setpixel(x, y, rgba((x * 8) % 256, (y * 8) % 256, 128, a))
    end
  end
  return img
end
local kinds = {
  {name = "soft 32x32", img = sprite(32, true)},
  {name = "opaque 32x32", img = sprite(32, false)},
  {name = "1x1", img = sprite(1, false)},
}

-- Milliseconds for `count` copies of `img` spread over the frame, clearing excluded.
local positions = {}
for i = 1, 20000 do positions[i] = {(i * 7919) % (W - 32), (i * 104729) % (H - 32)} end
local function blits(img, count)
  return best(5, function()
    for _ = 1, 4 do
      for i = 1, count do
        local p = positions[i]
        img:blit(frame, p[1], p[2])
      end
    end
  end) / 4 * 1000
end
local clearMs = best(5, function() for _ = 1, 200 do frame:clear(rgb(20, 30, 40)) end end) / 200 * 1000
local softMs = blits(kinds[1].img, 5000)
print(string.format("blended sprites: 5000 soft 32x32 onto 640x480 %.2f ms (target: at most 2.5), clearing the frame %.2f ms",
  softMs, clearMs))

-- Presenting: a frame changed since it was last drawn (by an opaque sprite, as a game's
-- drawing keeps it opaque), blitted onto the window in onpaint,
-- against the same loop of frames painting nothing.
local win = window.create({title = "game", x = 0, y = 0, width = W, height = H, resize = false})
local painted = 0
local function paintLoop(onpaint, frames)
  win.onpaint = onpaint
  return best(3, function()
    for _ = 1, frames do
      kinds[2].img:blit(frame, painted % (W - 32), 0)
      win:invalidate(false)
      while window.hasmessages() do window.pumpmessages() end
    end
  end) / frames * 1000
end
local nothing = paintLoop(function() painted = painted + 1 end, 200)
local present = paintLoop(function(w, p) frame:blit(p, 0, 0) painted = painted + 1 end, 200) - nothing
print(string.format("presenting: a changed 640x480 image painted in %.2f ms a frame (target: at most 0.6)", present))

-- Shapes: 1000 filled rectangles or ellipses a frame, their colours repeating in runs.
local colours = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 0)}
local function shapes(method)
  return paintLoop(function(w, p)
    for i = 1, 1000 do
      local at = positions[i]
      p[method](p, at[1], at[2], 20, 20, false, colours[1 + math.floor(i / 250)] or colours[4])
    end
    painted = painted + 1
  end, 40) - nothing
end
local rectangles, ellipses = shapes("rectangle"), shapes("ellipse")
local outlined = paintLoop(function(w, p)
  for i = 1, 1000 do
    local at = positions[i]
    p:rectangle(at[1], at[2], 20, 20, colours[2], colours[1])
  end
  painted = painted + 1
end, 40) - nothing
print(string.format("shapes: 1000 filled rectangles %.2f ms, ellipses %.2f ms, outlined rectangles %.2f ms a frame",
  rectangles, ellipses, outlined))

-- The game loop: clearing, N sprites and presenting in a 60 fps frame's 16.7 ms.
local fixed = clearMs + present
local line = {}
for _, k in ipairs(kinds) do
  local perSprite = blits(k.img, 20000) / 20000
  line[#line + 1] = string.format("%s %d", k.name, math.floor((1000 / 60 - fixed) / perSprite))
end
print("sprites per 60 fps frame (clear, sprites, present): " .. table.concat(line, ", "))
win:close()
