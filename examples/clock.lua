-- Clock: an analogue clock with a digital line beneath it, painted by the window itself.
-- Shows window timers (settimer and ontimer), asking for a repaint with invalidate, and
-- drawing in onpaint with circles, lines, rectangles and centred text. Drag the window's
-- border: the clock grows and shrinks with it. Close the window, or press Shift+F7, to end.

local pi = math.pi
local background = rgb(40, 44, 52)
local face, rim = rgb(250, 248, 240), rgb(90, 100, 120)
local ink, red = rgb(30, 30, 40), rgb(210, 40, 40)

-- The point at `fraction` of a full turn clockwise from twelve, `length` from the centre.
local function around(cx, cy, fraction, length)
  local angle = fraction * 2 * pi
  return cx + math.sin(angle) * length, cy - math.cos(angle) * length
end

local function hand(p, cx, cy, fraction, length, colour, width)
  local x, y = around(cx, cy, fraction, length)
  p:line(cx, cy, math.floor(x + 0.5), math.floor(y + 0.5), colour, width)
end

local function paintClock(self, p)
  local width, height = self.width, self.height
  local lineHeight = paint.printsize("00:00:00").height
  -- The face fits whatever room the window has left above the digital line.
  local below = lineHeight + 18
  local radius = math.floor(math.min(width, height - below) / 2) - 12
  p:rectangle(0, 0, width, height, false, background)
  if radius < 20 then return end -- too small (or minimised) to show a face
  local cx, cy = math.floor(width / 2), math.floor((height - below) / 2)

  -- A shadow a little below and to the right lifts the face off the background.
  p:ellipse(cx - radius + 4, cy - radius + 6, 2 * radius, 2 * radius, false, rgb(25, 28, 34))
  p:circle(cx, cy, radius, rim, face, 4)
  for minute = 0, 59 do
    -- Every fifth mark is longer and carries the hour's number.
    local long = minute % 5 == 0
    local x1, y1 = around(cx, cy, minute / 60, radius - (long and 14 or 7))
    local x2, y2 = around(cx, cy, minute / 60, radius - 4)
    p:line(math.floor(x1), math.floor(y1), math.floor(x2), math.floor(y2), ink, long and 3 or 1)
    if long and radius > 60 then
      local x, y = around(cx, cy, minute / 60, radius - 28)
      p:print(math.floor(x), math.floor(y - lineHeight / 2), tostring(minute == 0 and 12 or minute / 5), "center", ink)
    end
  end

  local now = os.date("*t")
  local seconds = now.sec / 60
  local minutes = (now.min + seconds) / 60
  local hours = (now.hour % 12 + minutes) / 12
  hand(p, cx, cy, hours, radius * 0.5, ink, 6)
  hand(p, cx, cy, minutes, radius * 0.75, ink, 4)
  hand(p, cx, cy, seconds, radius * 0.85, red, 1)
  p:circle(cx, cy, 5, red, red)

  local y = cy + radius + 12
  p:rectangle(cx - 60, y - 2, 120, lineHeight + 4, rim, rgb(20, 22, 26))
  p:print(cx, y, string.format("%02d:%02d:%02d", now.hour, now.min, now.sec), "center", rgb(120, 255, 140))
end

local clock = window.create({title = "Clock", x = 600, y = 100, width = 280, height = 300, onpaint = paintClock})

-- Check the time five times a second, and repaint only when the second has changed. The
-- painting covers the whole window, so there is no need to erase the background first.
local shown = os.time()
clock:settimer(1, 200)
function clock:ontimer()
  local now = os.time()
  if now ~= shown then
    shown = now
    self:invalidate(false)
  end
end

print("Close the clock to end the script.")
while window.getcount() > 0 do
  window.pumpmessages()
end
