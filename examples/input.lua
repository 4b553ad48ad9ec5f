-- Input panel: what the mouse, the keyboard and any joysticks are doing right now, read
-- by polling (input.getmouse, input.getkeyboard, input.getkey, input.getjoystick) and
-- shown in a window that repaints itself five times a second. Move the mouse, press
-- buttons and keys, plug in a joystick. Close the window, or press Shift+F7, to end.

local lit, dim, text = rgb(90, 220, 120), rgb(70, 74, 84), rgb(230, 230, 230)
local heading = rgb(250, 200, 90)
local lineHeight = paint.printsize("Wg").height + 4

local function section(p, y, title)
  p:print(12, y, title, "left", heading)
  return y + lineHeight
end

-- A labelled lamp that is lit while `on` holds.
local function lamp(p, x, y, label, on)
  p:circle(x + 6, y + 7, 6, rgb(20, 20, 20), on and lit or dim)
  p:print(x + 16, y, label, "left", text)
end

-- The names of the keys held down, in code order, e.g. "SHIFT A LSHIFT"; codes without a
-- name show as numbers. Mouse buttons count as keys too.
local function keysDown()
  local names, down = {}, input.getkeyboard()
  for code = 1, 255 do
    if down[code] then names[#names + 1] = input.key[code] or ("#" .. code) end
  end
  return #names > 0 and table.concat(names, " ") or "(none)"
end

local function paintPanel(self, p)
  p:rectangle(0, 0, self.width, self.height, false, rgb(36, 40, 48))
  local mouse = input.getmouse(self) -- with a window, positions in it are included
  local y = section(p, 10, "Mouse")
  p:print(24, y, string.format("screen %d, %d   window %d, %d   %s", mouse.screenx, mouse.screeny, mouse.x, mouse.y,
          mouse.over and "over this window" or "elsewhere"), "left", text)
  y = y + lineHeight
  lamp(p, 24, y, "left", mouse.lbutton)
  lamp(p, 94, y, "middle", mouse.mbutton)
  lamp(p, 174, y, "right", mouse.rbutton)

  y = section(p, y + lineHeight + 8, "Keyboard")
  p:print(24, y, keysDown(), "left", text)
  y = y + lineHeight
  lamp(p, 24, y, 'input.getkey("a")', input.getkey("a"))
  lamp(p, 174, y, "input.key.SPACE", input.getkey(input.key.SPACE))

  y = section(p, y + lineHeight + 8, "Joysticks")
  local found = 0
  for number = 1, 16 do
    local stick = input.getjoystick(number)
    if stick then
      found = found + 1
      -- The stick's X and Y run from -1 to 1: a dot in a small square shows where it is.
      p:rectangle(24, y, 40, 40, dim, rgb(20, 22, 26))
      p:circle(44 + math.floor(stick.x * 18), y + 20 + math.floor(stick.y * 18), 3, false, lit)
      local pressed = {}
      for i, down in ipairs(stick.button) do
        if down then pressed[#pressed + 1] = tostring(i) end
      end
      p:print(76, y, string.format("joystick %d: x %.2f  y %.2f%s", number, stick.x, stick.y,
              stick.pov and string.format("  hat %g", stick.pov) or ""), "left", text)
      p:print(76, y + lineHeight, "buttons held: " .. (#pressed > 0 and table.concat(pressed, " ") or "none"),
              "left", text)
      y = y + 48
    end
  end
  if found == 0 then p:print(24, y, "no joystick", "left", text) end
end

local panel = window.create({title = "Input", x = 120, y = 80, width = 460, height = 280, onpaint = paintPanel})

-- The timer only asks for a repaint; the painting reads everything afresh. The panel
-- paints all of itself, so erasing first would only make it flicker.
panel:settimer(1, 200)
function panel:ontimer() self:invalidate(false) end

while window.getcount() > 0 do
  window.pumpmessages()
end
