-- A tile map: a maze carved and searched, sprites ordered by depth, closures as
-- behaviours and coroutines as scripted actors.
local W, H = 80, 60
local seed = 2024
local function random(n)
  seed = (seed * 214013 + 2531011) % 4294967296
  return math.floor(seed / 65536) % n + 1
end

local map = {}
for y = 1, H do
  local row = {}
  for x = 1, W do row[x] = 1 end
  map[y] = row
end
-- Carved by a depth-first walk.
local function carve(x, y)
  map[y][x] = 0
  local dirs = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}}
  for i = 4, 2, -1 do
    local j = random(i)
    dirs[i], dirs[j] = dirs[j], dirs[i]
  end
  for _, d in ipairs(dirs) do
    local nx, ny = x + d[1], y + d[2]
    if nx > 1 and nx < W and ny > 1 and ny < H and map[ny][nx] == 1 then
      map[y + d[2] / 2][x + d[1] / 2] = 0
      carve(nx, ny)
    end
  end
end

-- Breadth-first distances from a cell.
local function distances(sx, sy)
  local dist = {[sy * W + sx] = 0}
  local queue, head = {{sx, sy}}, 1
  while head <= #queue do
    local c = queue[head]
    head = head + 1
    local d = dist[c[2] * W + c[1]]
    for _, n in ipairs({{c[1] + 1, c[2]}, {c[1] - 1, c[2]}, {c[1], c[2] + 1}, {c[1], c[2] - 1}}) do
      local key = n[2] * W + n[1]
      if map[n[2]] and map[n[2]][n[1]] == 0 and not dist[key] then
        dist[key] = d + 1
        queue[#queue + 1] = n
      end
    end
  end
  return dist, #queue
end

local reached, farthest = 0, 0
for round = 1, 6 do
  for y = 1, H do for x = 1, W do map[y][x] = 1 end end
  carve(3, 3)
  local dist, count = distances(3, 3)
  reached = reached + count
  for _, d in pairs(dist) do farthest = math.max(farthest, d) end
end

-- Sprites drawn back to front, sorted each frame by their depth.
local sprites = {}
for i = 1, 400 do sprites[i] = {x = random(640), y = random(480), z = random(100), id = i} end
local function by_depth(a, b)
  if a.z ~= b.z then return a.z < b.z end
  return a.id < b.id
end
local order = 0
for frame = 1, 60 do
  for _, s in ipairs(sprites) do s.z = (s.z + s.id) % 100 end
  table.sort(sprites, by_depth)
  order = order + sprites[1].id
  local depths = {}
  for i = 1, #sprites do depths[i] = sprites[i].z end
  table.sort(depths)
end

-- Behaviours as closures over their state, actors as coroutines.
local function patrol(from, to)
  local pos, step = from, 1
  return function()
    pos = pos + step
    if pos == to or pos == from then step = -step end
    return pos
  end
end
local function actor(name, steps)
  return coroutine.wrap(function()
    for i = 1, steps do coroutine.yield(name, i) end
    return name, -1
  end)
end
local walkers, actors = {}, {}
for i = 1, 50 do
  walkers[i] = patrol(i, i + 20)
  actors[i] = actor("a" .. i, 200)
end
local sum = 0
for frame = 1, 200 do
  for i = 1, #walkers do sum = sum + walkers[i]() end
  for i = 1, #actors do
    local _, n = actors[i]()
    sum = sum + n
  end
end
print("reached " .. reached, "farthest " .. farthest, "order " .. order, "sum " .. sum)
