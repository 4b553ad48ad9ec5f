-- Star catcher: a tiny game played with the keyboard. Move the basket with the Left and
-- Right arrows and catch the falling stars; three stars lost and the game is over, and
-- Space starts a new one. Escape (or closing the window, or Shift+F7) ends the script.
-- Shows polling the keyboard once a frame with input.getkeyboard and input.getkey, and
-- a game loop paced by syncframe that repaints the playfield every frame.

local width, height, basketWidth = 400, 440, 70
local keys = input.key
local score, lives, basket, stars, tick
local best = 0

-- A catch, a miss and the end of a game have sounds, from the WAV files in sounds/; run the
-- game from the repository or from examples/. Without a sound output it plays silently.
local function loadSound(name)
  for _, folder in ipairs({"sounds/", "examples/sounds/"}) do
    local s = sound.load(folder .. name)
    if s then return s end
  end
  error("cannot find sounds/" .. name .. ": run this from the repository or from examples/")
end
local sounds = {catch = loadSound("catch.wav"), miss = loadSound("miss.wav"), over = loadSound("gameover.wav")}

local function newGame()
  score, lives, basket, stars, tick = 0, 3, width / 2, {}, 0
end

-- A five-pointed star drawn in one go: the first line sets the start, and each one-point
-- line carries on from where the last one ended.
local function drawStar(p, x, y, r, colour)
  local function corner(i)
    local angle = i * 4 * math.pi / 5
    return math.floor(x + r * math.sin(angle)), math.floor(y - r * math.cos(angle))
  end
  local x0, y0 = corner(0)
  local x1, y1 = corner(1)
  p:line(x0, y0, x1, y1, colour, 2)
  for i = 2, 5 do
    local cx, cy = corner(i)
    p:line(cx, cy, colour, 2)
  end
end

local function paintGame(self, p)
  p:rectangle(0, 0, width, height, false, rgb(16, 20, 48))
  for _, s in ipairs(stars) do drawStar(p, s.x, s.y, 12, rgb(255, 220, 60)) end
  local left = math.floor(basket - basketWidth / 2)
  p:rectangle(left, height - 40, basketWidth, 26, rgb(90, 50, 20), rgb(180, 120, 60), 2)
  p:ellipse(left - 4, height - 46, basketWidth + 8, 12, rgb(90, 50, 20), rgb(210, 160, 90), 2)
  p:setfont({face = "Arial", size = 22, bold = true})
  p:print(10, 2, "Score: " .. score, "left", rgb(255, 255, 255))
  p:setfont()
  for i = 1, lives do p:circle(width - 16 * i, 14, 5, false, rgb(230, 60, 80)) end
  if lives == 0 then
    p:setfont({face = "Arial", size = 26, bold = true})
    p:print(width / 2, height / 2 - 60, "Game over!\nStars caught: " .. score, "center", rgb(255, 220, 60))
    p:setfont()
    p:print(width / 2, height / 2 + 20, "Space: play again   Escape: quit", "center", rgb(255, 255, 255))
  end
end

local function update(down)
  if lives == 0 then
    if down[keys.SPACE] then newGame() end
    return
  end
  if down[keys.LEFT] then basket = math.max(basketWidth / 2, basket - 7) end
  if down[keys.RIGHT] then basket = math.min(width - basketWidth / 2, basket + 7) end
  -- A new star every so often, sooner and faster as the score grows.
  tick = tick + 1
  if tick % math.max(12, 40 - score) == 0 then
    stars[#stars + 1] = {x = math.random(15, width - 15), y = -10, speed = 2 + math.random() * 2 + score / 15}
  end
  for i = #stars, 1, -1 do -- backwards, so that removing a star skips none
    local s = stars[i]
    s.y = s.y + s.speed
    if s.y > height - 46 and s.y < height - 20 and math.abs(s.x - basket) < basketWidth / 2 then
      score = score + 1
      table.remove(stars, i)
      sound.play(sounds.catch)  -- silent (nil and a message) without a sound device
    elseif s.y > height then
      lives = math.max(0, lives - 1)
      table.remove(stars, i)
      sound.play(lives > 0 and sounds.miss or sounds.over)
    end
  end
  if lives == 0 then
    stars = {} -- clear the sky for the game-over text
    best = math.max(best, score)
  end
end

-- Polling sees keys pressed in any program, so the game listens only while its window
-- has the focus.
local focused = false
newGame()
local game = window.create({title = "Star catcher", x = 140, y = 60, width = width, height = height, resize = false,
                            onpaint = paintGame,
                            onfocus = function() focused = true end, onblur = function() focused = false end})
while window.getcount() > 0 do
  local down = focused and input.getkeyboard() or {}
  if focused and input.getkey(keys.ESCAPE) then
    game:close()
  else
    update(down)
    game:invalidate(false)
  end
  while window.getcount() > 0 and window.hasmessages() do
    window.pumpmessages()
  end
  syncframe(1 / 40)
end
print("Best score: " .. math.max(best, score))
