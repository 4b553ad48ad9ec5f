-- Images: a JPEG backdrop and a PNG sprite with soft, transparent edges. On the left the
-- sprite is blended onto a copy of the backdrop off-screen, so its edges mix with it; on
-- the right both are drawn straight onto the window, where only fully opaque pixels
-- show. Click to move the sprite on the left. Close the window, or press Shift+F7, to end.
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
print(string.format("backdrop %d x %d, sprite %d x %d", backdrop.width, backdrop.height, sprite.width, sprite.height))

local scene = image.create(backdrop.width, backdrop.height)
local function compose(x, y)
  backdrop:blit(scene, 0, 0)
  sprite:blit(scene, x - sprite.width / 2, y - sprite.height / 2)
end
compose(backdrop.width / 2, backdrop.height / 2)

local margin = 10
local right = backdrop.width + 2 * margin
-- The handlers come with the creation table, so that the first paint already draws.
window.create({
  title = "Images", x = 100, y = 100,
  width = 2 * backdrop.width + 3 * margin, height = backdrop.height + 2 * margin,
  onpaint = function(self, p)
    scene:blit(p, margin, margin)
    backdrop:blit(p, right, margin)
    sprite:blit(p, right + (backdrop.width - sprite.width) / 2, margin + (backdrop.height - sprite.height) / 2)
  end,
  onclick = function(self, mouse)
    compose(mouse.x - margin, mouse.y - margin)
    window.invalidate(self, false)
  end,
})
while window.getcount() > 0 do
  window.pumpmessages()
end
