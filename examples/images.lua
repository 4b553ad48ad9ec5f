-- Images: loading pictures from files and recolouring them.
--  * backdrop.jpg (JPEG) is the background; sprite.png (PNG) has soft, transparent edges.
--  * ghost.bmp (BMP) is pixel art on magenta: replacecolor keys the magenta out and gives
--    the ghost new body colours; stretchblit draws it four times larger.
--  * A grey copy of the sprite is made pixel by pixel with getpixel and setpixel.
-- Click the backdrop to move the sprite, click a ghost to change its colour.
-- Close the window, or press Shift+F7, to end.
-- Run it from the repository (./torvale run examples/images.lua) or from examples/.

local function load(name)
  for _, folder in ipairs({"images/", "examples/images/"}) do
    local picture = image.load(folder .. name)
    if picture then return picture end
  end
  error("cannot find images/" .. name .. ": run this from the repository or from examples/")
end

local backdrop = load("backdrop.jpg")
local sprite = load("sprite.png")
local ghost = load("ghost.bmp")
print(string.format("backdrop %d x %d, sprite %d x %d, ghost %d x %d", backdrop.width, backdrop.height,
                    sprite.width, sprite.height, ghost.width, ghost.height))

-- Colours compare by their whole value, alpha included: BMP pixels are fully opaque.
local magenta = rgba(255, 0, 255, 255)
local red = rgba(230, 60, 60, 255)
ghost:replacecolor(magenta, rgba(0, 0, 0, 0))

-- Ghosts in other colours: copy the red one onto a transparent image, then recolour it.
local bodies = {red, rgba(80, 200, 90, 255), rgba(70, 140, 240, 255), rgba(250, 180, 40, 255)}
local function recoloured(body)
  local copy = image.create(ghost.width, ghost.height)
  copy:clear(rgba(0, 0, 0, 0))
  ghost:blit(copy, 0, 0)
  copy:replacecolor(red, body)
  return copy
end
local ghosts = {}
for i, body in ipairs(bodies) do
  ghosts[i] = {picture = recoloured(body), colour = i}
end

-- A grey sprite: the same light, no hue; alpha is kept so the edges stay soft.
local grey = image.create(sprite.width, sprite.height)
for y = 0, sprite.height - 1 do
  for x = 0, sprite.width - 1 do
    local c = sprite:getpixel(x, y)
    local level = math.floor(0.3 * c.r + 0.59 * c.g + 0.11 * c.b)
    grey:setpixel(x, y, rgba(level, level, level, c.a))
  end
end

-- The scene: the sprite blended onto a copy of the backdrop, so its edges mix with it.
local scene = image.create(backdrop.width, backdrop.height)
local function compose(x, y)
  backdrop:blit(scene, 0, 0)
  sprite:blit(scene, x - sprite.width / 2, y - sprite.height / 2)
  grey:blit(scene, backdrop.width - x - grey.width / 2, y - grey.height / 2)
end
compose(backdrop.width / 3, backdrop.height / 2)

local margin, zoom = 10, 4
local ghostTop = backdrop.height + 2 * margin
local ghostSize = ghost.width * zoom
local function ghostLeft(i) return margin + (i - 1) * (ghostSize + margin) end
local contentWidth = math.max(backdrop.width, 4 * ghostSize + 3 * margin)
local sceneLeft = margin + (contentWidth - backdrop.width) / 2

window.create({
  title = "Images", x = 100, y = 100,
  width = contentWidth + 2 * margin,
  height = ghostTop + ghostSize + margin,
  onpaint = function(self, p)
    scene:blit(p, sceneLeft, margin)
    for i, g in ipairs(ghosts) do
      -- Drawing onto a window shows only the fully opaque pixels.
      g.picture:stretchblit(p, ghostLeft(i), ghostTop, ghostSize, ghostSize)
    end
  end,
  onclick = function(self, mouse)
    if mouse.y >= ghostTop then
      for i, g in ipairs(ghosts) do
        local left = ghostLeft(i)
        if mouse.x >= left and mouse.x < left + ghostSize then
          local next = g.colour % #bodies + 1
          g.picture:replacecolor(bodies[g.colour], bodies[next])
          g.colour = next
        end
      end
    else
      compose(mouse.x - sceneLeft, mouse.y - margin)
    end
    window.invalidate(self, false)
  end,
})
while window.getcount() > 0 do
  window.pumpmessages()
end
