-- Window events: a board that shows what the window hears. Type, click, double-click,
-- turn the mouse wheel, drag and resize the window: each event is logged on it.
-- The arrow keys move the window with setposition; a timer ticks in the title.
-- Close the window (it asks first), or press Shift+F7, to end.

local log = {}
local status = "Move the mouse over me."
local seconds = 0

-- Handlers can come with the creation table; oncreate runs before the window is shown.
local w = window.create({
  title = "Event board", x = 120, y = 120, width = 420, height = 300,
  oncreate = function(self) print("oncreate: the window exists but is not shown yet") end,
})

-- window.openwindows holds the table of every open window.
for _, open in pairs(window.openwindows) do print("open: " .. open.title) end

local function note(text)
  table.insert(log, 1, text)
  if #log > 14 then table.remove(log) end
  w:invalidate()
end

-- The background is painted here; returning false tells the window it is done.
function w:onerasebkgnd(p)
  p:rectangle(0, 0, self.width, self.height, false, rgb(250, 248, 240))
  return false
end

function w:onpaint(p)
  p:rectangle(0, 0, self.width, 24, false, rgb(40, 60, 110))
  p:print(8, 4, status, "left", rgb(255, 255, 255))
  for i, line in ipairs(log) do
    -- Older lines fade towards the background.
    local shade = math.min(200, (i - 1) * 14)
    p:print(8, 16 + i * 18, line, "left", rgb(shade, shade, shade))
  end
end

-- Keyboard: key codes for keys, characters for typing.
function w:onkeydown(key)
  local moves = {[37] = {-10, 0}, [38] = {0, -10}, [39] = {10, 0}, [40] = {0, 10}}
  local move = moves[key.key]
  if move then
    local where = self:getposition()
    self:setposition(where.x + move[1], where.y + move[2])
    return
  end
  note(string.format("key down: code %d%s%s", key.key, key.shift and " +shift" or "",
                     key.ctrl and " +ctrl" or ""))
end
function w:onchar(key) note("typed: " .. string.format("%q", key.char)) end

-- Mouse: every press fires onmousedown; a left press fires onclick right after it.
function w:onmousemove(mouse) status = string.format("mouse at %d, %d", mouse.x, mouse.y) w:invalidate() end
function w:onmousedown(mouse)
  local button = mouse.lbutton and "left" or mouse.rbutton and "right" or "middle"
  note(string.format("%s button down at %d, %d", button, mouse.x, mouse.y))
end
function w:onclick(mouse) note("click!") end
function w:onmouseup(mouse) note("button up") end
function w:ondblclick(mouse) note("double click") end
function w:onmousewheel(mouse) note(string.format("wheel turned %+d", mouse.wheel)) end
function w:onmouseover() note("the mouse came in") end
function w:onmouseout() note("the mouse went out") end

-- Focus.
function w:onfocus() note("focus gained") end
function w:onblur() note("focus lost") end

-- Size and position. Returning a size from onsizing keeps the window from shrinking
-- too far while the user drags its frame.
function w:onsizing(size)
  return math.max(size.width, 240), math.max(size.height, 160)
end
function w:onsize(size) note(string.format("size %d x %d (%s)", size.width, size.height, size.type)) end
function w:onmove(where) note(string.format("moved to %d, %d", where.x, where.y)) end
-- While the user drags the window it snaps to a grid of 10 pixels.
function w:onmoving(rect)
  return rect.x - rect.x % 10, rect.y - rect.y % 10
end

-- A timer: id 1, every second. Returning false from ontimer would stop it.
w:settimer(1, 1000)
function w:ontimer(timer)
  seconds = seconds + 1
  self:settitle(seconds .. " s")
end
-- onsettext may change a new title before it is shown.
function w:onsettext(text)
  return "Event board - " .. text.title
end

-- Returning false from onclose keeps the window open.
function w:onclose()
  return confirm("Close the event board?") == true
end

note("Hello! Events appear here, newest first.")
while window.getcount() > 0 do
  window.pumpmessages()
end
print(string.format("The board was open for %d seconds and closed with %d lines on it.", seconds, #log))
