-- Objects and hooks: any table can become an object that fires events. Hooks are
-- functions attached to an event; they run in the order they were added, before the
-- object's own handler (the field named like the event). Windows, controls and images
-- are objects too. This script ends by itself; read its output next to the code.

-- A kettle that fires "onboil" when it gets hot enough.
local kettle = object.create()
kettle.temperature = 20

function kettle:heat(degrees)
  self.temperature = math.min(100, self.temperature + degrees)
  if self.temperature == 100 then
    -- fireevent(name, event table, number of results wanted)
    local served = self:fireevent("onboil", {temperature = self.temperature}, 1)
    print("  cups served: " .. tostring(served))
  end
end

-- The own handler runs last and supplies the event's results.
function kettle:onboil(event)
  print("  own handler: the kettle boils at " .. event.temperature .. " degrees")
  return event.cups or 0
end

-- Hooks can be added by anybody who is interested; each gets a label.
local whistle = kettle:addhook("onboil", function(self, event)
  print("  hook: wheee!")
end)
local tea = kettle:addhook("onboil", function(self, event)
  print("  hook: tea for two")
  -- Hooks share one event table, so they can leave notes for the later ones.
  event.cups = 2
end)

print("Heating with two hooks:")
kettle:heat(50)
kettle:heat(50)

-- removehook takes the label that addhook gave.
print("Removing the whistle: " .. tostring(kettle:removehook("onboil", whistle)))
print("Removing it again: " .. tostring(kettle:removehook("onboil", whistle)))
kettle.temperature = 20
print("Heating again:")
kettle:heat(80)

-- A hook that returns false consumes the event: no later hook and no own handler run,
-- and its other results become the event's results.
local dry = kettle:addhook("onboil", function(self, event)
  print("  hook: the kettle is empty, nothing to serve")
  return false, 0
end)
kettle:removehook("onboil", tea)
kettle.temperature = 20
print("Heating an empty kettle:")
kettle:heat(80)
kettle:removehook("onboil", dry)

-- "onevent" sees every event of an object first, with the event's name.
function kettle:onevent(name, event)
  print("  onevent saw " .. name .. (event.userfire and " (fired by the script)" or ""))
end
print("Firing an event with no hooks and no handler:")
kettle:fireevent("ondescale")

-- object.create also turns existing tables into objects, in place.
local duck, goose = object.create({name = "duck"}, {name = "goose"})
for _, bird in ipairs({duck, goose}) do
  bird:addhook("onfeed", function(self) print("  " .. self.name .. " is fed") end)
  bird:fireevent("onfeed")
end

-- Windows are objects: a hook on a window's onclick runs before its own handler.
-- Firing the event from the script marks it with userfire.
local w = window.create("Objects", 100, 100, 300, 120)
w.clicks = 0
w:addhook("onclick", function(self, mouse)
  self.clicks = self.clicks + 1
end)
function w:onclick(mouse)
  print(string.format("  click %d at %d, %d (%s)", self.clicks, mouse.x, mouse.y,
                      mouse.userfire and "from the script" or "from the mouse"))
end
print("Clicking a window from the script:")
w:fireevent("onclick", {x = 10, y = 20})
w:fireevent("onclick", {x = 30, y = 40})
w:close()
