-- Looking inside a running script. Click in the margin left of line 22 (a red dot
-- appears), check Run > Enable Breakpoints, and run: the script stops in the timer's
-- handler, a yellow arrow marks the line, and the Variables window shows the ball, the
-- trail of its last positions and the call stack. Step Over (F10), Step Into (F11),
-- Step Out (Shift+F11) and Continue (F5) go on from there; resting the pointer on a
-- name shows its value.

local ball = {x = 40, y = 40, dx = 7, dy = 5, radius = 12}
local trail = {}
local ticks = 0

local w = window.create({title = "Bouncing ball", x = 160, y = 140, width = 320, height = 240})

local function bounce(position, speed, low, high)
  if position + speed < low or position + speed > high then return -speed end
  return speed
end

w:settimer(1, 30)
function w:ontimer()
  local width, height = 300, 200
  ball.dx = bounce(ball.x, ball.dx, ball.radius, width - ball.radius)
  ball.dy = bounce(ball.y, ball.dy, ball.radius, height - ball.radius)
  ball.x, ball.y = ball.x + ball.dx, ball.y + ball.dy
  table.insert(trail, {x = ball.x, y = ball.y})
  if #trail > 20 then table.remove(trail, 1) end
  ticks = ticks + 1
  self:invalidate(true)
end

function w:onpaint(p)
  for i, spot in ipairs(trail) do
    local shade = rgb(200 - i * 5, 200 - i * 5, 255)
    p:ellipse(spot.x - 3, spot.y - 3, 6, 6, shade, shade)
  end
  local red = rgb(220, 40, 40)
  p:ellipse(ball.x - ball.radius, ball.y - ball.radius, 2 * ball.radius, 2 * ball.radius, red, red)
end

-- About five seconds of bouncing, then the window closes by itself.
while ticks < 160 and window.getcount() > 0 do
  window.pumpmessages()
end
if window.getcount() > 0 then w:destroy() end
print("The ball bounced " .. ticks .. " times.")
