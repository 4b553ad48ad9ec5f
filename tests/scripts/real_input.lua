-- Played by real_input_test.sh with real X input (clicks and keys): every event it gets
-- goes to the file LOG, one line each, which the test reads back. LOG is set above.
local log = assert(io.open(LOG, "w"))
local function say(...)
  log:write(table.concat({...}, " "), "\n")
  log:flush()
end

local w = window.create({title = "Real input", x = 60, y = 60, width = 320, height = 200,
  onmousedown = function(self, a) say("down", a.x, a.y) end,
  onchar = function(self, a) say("char", a.char) end,
  onclose = function() say("close") end})
w:createbutton({title = "Push", x = 20, y = 100, width = 80, height = 30,
  onclick = function() say("button") end})
w:createbutton({title = "One", x = 120, y = 100, width = 80, height = 24, buttontype = "radio", startgroup = true,
  onclick = function() say("radio one") end})
w:createbutton({title = "Two", x = 120, y = 130, width = 80, height = 24, buttontype = "radio",
  onclick = function() say("radio two") end})
w:createedit({x = 220, y = 100, width = 80, height = 24,
  onchange = function(self) say("edit", self:gettitle()) end})
local at = w:getposition()
say("ready", window.getscale(), at.x, at.y, at.totalwidth, at.totalheight, at.width, at.height)
while window.getcount() > 0 do window.pumpmessages() end

say("prompt", prompt("Your name?") or "cancelled")

-- Waits for the halt key, pressed in this window.
window.create({title = "Halt me", x = 60, y = 60, width = 200, height = 100,
  onkeydown = function(self, a) say("key", a.key) end})
say("waiting")
while window.getcount() > 0 do window.pumpmessages() end
say("not halted")
