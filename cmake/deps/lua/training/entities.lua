-- A game's frames: objects with classes, moved, collided, spawned and removed.
math.randomseed(7)
local Entity = {}
Entity.__index = Entity

function Entity.new(x, y, vx, vy, kind)
  return setmetatable({x = x, y = y, vx = vx, vy = vy, kind = kind, life = 100}, Entity)
end
function Entity:move(dt)
  self.x = self.x + self.vx * dt
  self.y = self.y + self.vy * dt
  if self.x < 0 or self.x > 640 then self.vx = -self.vx end
  if self.y < 0 or self.y > 480 then self.vy = -self.vy end
  self.life = self.life - 1
end
function Entity:alive() return self.life > 0 end

local Player = setmetatable({}, {__index = Entity})
Player.__index = Player
function Player.new(x, y)
  local p = Entity.new(x, y, 0, 0, "player")
  p.score = 0
  return setmetatable(p, Player)
end
function Player:steer(frame)
  self.vx = math.cos(frame / 30) * 90
  self.vy = math.sin(frame / 45) * 60
end
function Player:hits(e)
  local dx, dy = self.x - e.x, self.y - e.y
  return dx * dx + dy * dy < 24 * 24
end

local player = Player.new(320, 240)
local entities = {}
local stats = {spawned = 0, caught = 0, expired = 0}
for frame = 1, 3000 do
  if frame % 3 == 0 then
    local kind = (math.random(1, 4) == 1) and "bonus" or "coin"
    entities[#entities + 1] = Entity.new(math.random(0, 640), math.random(0, 480),
                                         math.random(-120, 120), math.random(-120, 120), kind)
    stats.spawned = stats.spawned + 1
  end
  player:steer(frame)
  player:move(1 / 60)
  player.life = 100
  local i = 1
  while i <= #entities do
    local e = entities[i]
    e:move(1 / 60)
    if player:hits(e) then
      player.score = player.score + (e.kind == "bonus" and 5 or 1)
      stats.caught = stats.caught + 1
      table.remove(entities, i)
    elseif not e:alive() then
      stats.expired = stats.expired + 1
      entities[i] = entities[#entities]
      entities[#entities] = nil
    else
      i = i + 1
    end
  end
end
local keys = {}
for k, v in pairs(stats) do keys[#keys + 1] = k .. "=" .. v end
table.sort(keys)
print(table.concat(keys, " "), "score " .. player.score, "left " .. #entities)
