-- A destroyed image's table, tried after each of thousands of new images: never one
-- of them.
-- expect: 0 Script finished.
local old = image.create(4, 4)
old:destroy()
for i = 1, 5000 do
  local new = image.create(4, 4)
  assert(not pcall(old.getpixel, old, 0, 0), 'the stale table was taken for image ' .. i)
  new:destroy()
end
