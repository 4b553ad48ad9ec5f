-- Paint and form: a window that draws a small landscape on the left and hosts a form
-- of controls on the right. Type a name, pick a time of day and press Greet.

local w = window.create("Paint and form", 120, 80, 520, 300)

local night = false
local greeting = "Hello!"

-- The picture, drawn whenever the window is painted.
function w:onpaint(p)
  local sky = night and {20, 24, 60} or {140, 200, 250}
  p:rectangle(0, 0, 260, 200, false, sky)
  p:rectangle(0, 200, 260, 100, false, {70, 150, 60})
  if night then
    p:circle(210, 50, 18, false, {240, 240, 210})
    for i = 1, 40 do p:setpixel((i * 53) % 250, (i * 29) % 150, {255, 255, 255}) end
  else
    p:circle(210, 50, 22, {240, 160, 0}, {255, 220, 0}, 2)
  end
  -- A house: walls, a door, two windows and a roof drawn as one line after another.
  p:rectangle(50, 130, 110, 90, {90, 50, 20}, {200, 160, 110})
  p:rectangle(95, 180, 22, 40, false, {110, 60, 30})
  local glass = night and {250, 230, 120} or {180, 220, 255}
  p:rectangle(62, 145, 22, 20, {90, 50, 20}, glass)
  p:rectangle(127, 145, 22, 20, {90, 50, 20}, glass)
  p:line(45, 130, 105, 85, {150, 30, 20}, 4)
  p:line(165, 130, {150, 30, 20}, 4)
  p:ellipse(20, 240, 60, 20, false, {50, 120, 45})
  p:print(130, 262, greeting, "center", {255, 255, 255})
end
w:invalidate()

-- The form.
w:createstatic({x = 280, y = 16, width = 220, title = "Who is visiting?"})
w:createstatic({x = 280, y = 44, width = 50, title = "Name:"})
local name = w:createedit({x = 330, y = 40, width = 170, height = 22, title = "World"})
-- Controls created earlier lie above later ones, so the group box comes after the
-- buttons it frames.
local day = w:createbutton({x = 292, y = 96, title = "Day", buttontype = "radio", align = "left",
                            startgroup = true})
local nightButton = w:createbutton({x = 292, y = 118, title = "Night", buttontype = "radio", align = "left"})
w:createbutton({x = 280, y = 76, width = 220, height = 70, title = "Time of day", buttontype = "groupbox"})
local loud = w:createbutton({x = 280, y = 156, width = 220, title = "Shout it", buttontype = "checkbox",
                             align = "left", startgroup = true})
w:createstatic({x = 280, y = 186, width = 220, height = 2, etched = true})
local greet = w:createbutton({x = 400, y = 200, title = "Greet", default = true})
local status = w:createstatic({x = 280, y = 240, width = 220, height = 40, title = "Press Greet.",
                               align = "center"})

day.onclick = function() night = false w:invalidate() end
nightButton.onclick = function() night = true w:invalidate() end
name.onchange = function(self) status:settitle("Ready to greet " .. self:gettitle() .. ".") end

function greet:onclick(event)
  greeting = "Hello, " .. name:gettitle() .. "!"
  if loud.data.checked then greeting = greeting:upper() end
  status:settitle(greeting)
  print(greeting)
  event.parent:invalidate()
end

-- Check boxes toggle themselves; the script keeps its own note of the state.
function loud:onclick()
  self.data.checked = not self.data.checked
end

print("Close the window to end the script.")
while window.getcount() > 0 do
  window.pumpmessages()
end
print("Goodbye.")
