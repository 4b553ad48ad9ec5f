-- A form: order a pizza with edit boxes, radio buttons, check boxes and push buttons,
-- and watch it drawn on the left as you choose. Controls report what happens to them
-- through events: onclick for buttons, onchange for edit boxes.
-- Close the window, or press Shift+F7, to end.

local w = window.create("Pizza order", 120, 80, 560, 350)

-- No radio button starts checked, so the size stays unchosen until one is clicked.
local order = {toppings = {}}
local sizes = {"Small", "Medium", "Large"}
local toppings = {
  {name = "Tomato", colour = rgb(210, 40, 30)},
  {name = "Olives", colour = rgb(40, 40, 40)},
  {name = "Basil", colour = rgb(40, 140, 50)},
}

-- The picture: a pizza of the chosen size with its toppings scattered on it.
function w:onpaint(p)
  p:rectangle(0, 0, 250, self.height, false, rgb(250, 245, 230))
  local size = order.size or 2
  local radius = 40 + size * 20
  p:circle(125, 140, radius, rgb(170, 110, 40), rgb(240, 200, 110), 4)
  p:circle(125, 140, radius - 10, false, rgb(250, 220, 120))
  math.randomseed(7) -- the same scatter every time the window is painted
  for i, topping in ipairs(toppings) do
    if order.toppings[i] then
      for _ = 1, 4 + size * 3 do
        local angle, distance = math.random() * 2 * math.pi, math.random() * (radius - 20)
        p:circle(125 + distance * math.cos(angle), 140 + distance * math.sin(angle), 5, false, topping.colour)
      end
    else
      for _ = 1, 4 + size * 3 do math.random() math.random() end
    end
  end
  p:print(125, 270, order.summary or "Your pizza", "center", rgb(90, 60, 30))
end
-- The window was first painted while it was created, before it had onpaint.
w:invalidate()

-- Labels and an edit box for the name.
w:createstatic({x = 270, y = 18, width = 60, title = "Name:"})
-- Without autohscroll the text cannot scroll, so the box holds only what fits; typing
-- beyond that fires onmaxtext.
local name = w:createedit({x = 330, y = 14, width = 200, height = 22, autohscroll = false})

-- Radio buttons: startgroup marks the first of a group; the platform keeps one checked.
-- The group box is created after them, so that it lies beneath them.
for i, size in ipairs(sizes) do
  local radio = w:createbutton({x = 282, y = 50 + i * 22, width = 110, title = size, buttontype = "radio",
                                align = "left", startgroup = i == 1})
  radio.onclick = function() order.size = i w:invalidate() end
end
w:createbutton({x = 270, y = 48, width = 125, height = 100, title = "Size", buttontype = "groupbox"})

-- Check boxes tick themselves; the script keeps its own note of what is ticked.
for i, topping in ipairs(toppings) do
  local box = w:createbutton({x = 415, y = 50 + i * 22, width = 110, title = topping.name,
                              buttontype = "checkbox", align = "left", startgroup = i == 1})
  box.onclick = function() order.toppings[i] = not order.toppings[i] w:invalidate() end
end
w:createbutton({x = 405, y = 48, width = 125, height = 100, title = "Toppings", buttontype = "groupbox"})

-- A multi-line edit box for notes.
w:createstatic({x = 270, y = 160, width = 260, title = "Notes for the cook:"})
local notes = w:createedit({x = 270, y = 180, width = 260, height = 60, multiline = true, vscroll = true,
                           autovscroll = true, startgroup = true})
local counter = w:createstatic({x = 270, y = 244, width = 140, title = "0 characters"})

-- onupdate comes as the changed text is about to be shown; onvscroll when it scrolls.
function notes:onupdate()
  counter:settitle(#self:gettitle() .. " characters")
end
function notes:onvscroll()
  counter:settitle(#self:gettitle() .. " characters, scrolled")
end

-- The Order button is enabled only while a name is typed.
local send = w:createbutton({x = 430, y = 270, title = "Order", default = true})
local clear = w:createbutton({x = 320, y = 270, title = "Clear notes"})
send:disable()
function name:onchange()
  local typed = self:gettitle() ~= ""
  if typed ~= send:isenabled() then
    if typed then send:enable() else send:disable() end
  end
end
function name:onmaxtext()
  alert("That is all the name box can hold.", "Pizza order")
end

function clear:onclick() notes:settitle("") end

function send:onclick()
  if not order.size then
    alert("Please pick a size first.", "Pizza order")
    return
  end
  local chosen = {}
  for i, topping in ipairs(toppings) do
    if order.toppings[i] then chosen[#chosen + 1] = topping.name:lower() end
  end
  order.summary = string.format("%s %s pizza for %s", sizes[order.size],
                                #chosen > 0 and "with " .. table.concat(chosen, ", ") or "plain", name:gettitle())
  print(order.summary .. ".")
  if notes:gettitle() ~= "" then print("Notes: " .. notes:gettitle()) end
  w:invalidate()
end

print("Fill in the form and press Order. Close the window to end.")
while window.getcount() > 0 do
  window.pumpmessages()
end
print("Kitchen closed.")
