-- A window that reacts to the keyboard and the mouse. Close it, or press Shift+F7, to end.
local w = window.create("Hello window", 100, 100, 360, 240)
w.onkeydown = function(self, key)
  print("key down: " .. key.key)
end
w.onclick = function(self, mouse)
  print(string.format("click at %d, %d", mouse.x, mouse.y))
end
w.onsize = function(self, size)
  self:settitle(string.format("Hello window (%d x %d)", size.width, size.height))
end
w:settimer(1, 1000)
w.ontimer = function(self, timer)
  print("tick")
end
while window.getcount() > 0 do
  window.pumpmessages()
end
print("the window was closed")
