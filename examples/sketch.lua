-- Sketch: a little drawing program driven by the mouse. Hold the left button and drag to
-- draw; click a colour in the bar at the top to pick it (white rubs out); turn the mouse
-- wheel for a bigger or smaller brush; the right button or the C key clears the paper, and
-- the S key saves it as a picture file. Close the window, or press Shift+F7, to end.
-- The drawing lives in an off-screen image, so covering and uncovering the window never
-- loses it: each paint just copies the image onto the window.

local barHeight, paperWidth, paperHeight = 32, 560, 360
local colours = {
  rgba(20, 20, 20), rgba(220, 50, 50), rgba(250, 150, 30), rgba(240, 210, 40),
  rgba(60, 170, 70), rgba(40, 120, 220), rgba(140, 70, 190), rgba(255, 255, 255),
}
local paper = image.create(paperWidth, paperHeight)
local colour, size = colours[2], 6
local brush, last -- the brush's stamp, and the last point of the stroke being drawn

-- The brush is a small image: a disc of the colour with a soft rim, transparent around
-- it. Blitting it onto the paper blends the rim, so strokes get smooth edges.
local function makeBrush()
  if brush then brush:destroy() end
  brush = image.create(2 * size + 1, 2 * size + 1)
  brush:clear(rgba(0, 0, 0, 0))
  for y = -size, size do
    for x = -size, size do
      local coverage = math.min(1, size + 0.5 - math.sqrt(x * x + y * y))
      if coverage > 0 then
        brush:setpixel(x + size, y + size, rgba(colour.red, colour.green, colour.blue, math.floor(coverage * 255)))
      end
    end
  end
end

-- Stamps the brush along the line from the last point to (x, y), close enough together
-- that a quick flick of the mouse still leaves an unbroken stroke.
local function strokeTo(x, y)
  local fromX, fromY = last[1], last[2]
  local steps = math.ceil(math.max(math.abs(x - fromX), math.abs(y - fromY), 1) / math.max(1, size / 2))
  for i = 1, steps do
    local t = i / steps
    local stampX, stampY = fromX + (x - fromX) * t, fromY + (y - fromY) * t
    brush:blit(paper, math.floor(stampX + 0.5) - size, math.floor(stampY + 0.5) - size)
  end
  last = {x, y}
end

makeBrush()
local sketch = window.create({title = "Sketch", x = 100, y = 80, width = paperWidth, height = barHeight + paperHeight,
                              resize = false})

function sketch:onpaint(p)
  p:rectangle(0, 0, paperWidth, barHeight - 1, false, rgb(60, 64, 72))
  for i, c in ipairs(colours) do
    local chosen = c == colour
    p:rectangle(8 + (i - 1) * 30, 6, 20, 20, chosen and rgb(255, 255, 255) or rgb(30, 30, 30), c, chosen and 3 or 1)
  end
  p:circle(280, 16, math.min(size, 14), rgb(200, 200, 200), colour)
  p:print(300, 9, "wheel: brush " .. size .. " px   C: clear   S: save", "left", rgb(230, 230, 230))
  paper:blit(p, 0, barHeight)
end

function sketch:onmousedown(mouse)
  if mouse.message == "rbuttondown" then
    paper:clear()
  elseif mouse.message == "lbuttondown" then
    if mouse.y < barHeight then
      local picked = colours[math.floor((mouse.x - 8) / 30) + 1]
      if picked then colour = picked makeBrush() end
    else
      last = {mouse.x, mouse.y - barHeight}
      strokeTo(mouse.x, mouse.y - barHeight)
    end
  end
  self:invalidate(false)
end

function sketch:onmousemove(mouse)
  -- The button may have been let go outside the window; then the stroke is over.
  if not (last and mouse.lbutton) then last = nil return end
  strokeTo(mouse.x, mouse.y - barHeight)
  self:invalidate(false)
end

function sketch:onmouseup() last = nil end

function sketch:onmousewheel(mouse)
  -- One size per notch; a fine-grained wheel may report parts of a notch.
  size = math.max(1, math.min(30, size + (mouse.wheel > 0 and 1 or -1)))
  makeBrush()
  self:invalidate(false)
end

-- Asks for a file name and saves the paper there: a PNG file unless the name ends in .bmp.
local function savePaper()
  local name = prompt("Save the drawing as (a .png or .bmp file):", "Save")
  if not name or name == "" then return end
  local lower = name:lower()
  if not (lower:match("%.png$") or lower:match("%.bmp$")) then name = name .. ".png" end
  local saved, why = paper:save(name)
  if saved then
    alert("Saved as " .. name .. ".", "Save")
  else
    alert("The drawing could not be saved as " .. name .. " (" .. why .. ").\nTry another name or folder.", "Save")
  end
end

function sketch:onkeydown(key)
  if key.key == input.key.C then paper:clear() self:invalidate(false) end
  if key.key == input.key.S then savePaper() end
end

while window.getcount() > 0 do
  window.pumpmessages()
end
