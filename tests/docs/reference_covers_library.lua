-- Fails when the library reference misses a name that a run registers: every global and
-- module function needs a heading of its own ("### window.create"), and every field of
-- the objects scripts receive (windows, controls, images, paint objects) must appear in
-- the reference as code (`totalwidth`). Run from the repository's root.
local file = assert(io.open("docs/reference.md", "rb"))
local text = file:read("*a")
file:close()

local headings = {}
for line in (text .. "\n"):gmatch("([^\n]*)\n") do
  local name = line:match("^#+%s+(%S+)%s*$")
  if name then headings[name] = true end
end

local missing = {}
local function needHeading(name)
  if not headings[name] then missing[#missing + 1] = "heading ### " .. name end
end
local function needCode(name)
  if not text:find("`" .. name .. "`", 1, true) and not headings[name] then
    missing[#missing + 1] = "`" .. name .. "`"
  end
end

-- What Lua itself brings is documented by Lua's manual.
local standard = {}
for name in ("assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load loadfile " ..
             "loadstring module newproxy next pairs pcall print rawequal rawget rawset require select " ..
             "setfenv setmetatable tonumber tostring type unpack xpcall _G _VERSION coroutine debug " ..
             "io math os package string table"):gmatch("%S+") do
  standard[name] = true
end

local function sortedKeys(t)
  local keys = {}
  for key in pairs(t) do keys[#keys + 1] = key end
  table.sort(keys)
  return keys
end

needHeading("print")
needHeading("math.random")
needHeading("math.randomseed")
for _, name in ipairs(sortedKeys(_G)) do
  local value = _G[name]
  if not standard[name] then
    if type(value) == "table" then
      for _, member in ipairs(sortedKeys(value)) do
        if type(value[member]) == "function" then
          needHeading(name .. "." .. member)
        else
          needCode(member)
        end
      end
    else
      needHeading(name)
    end
  end
end

-- Objects as scripts receive them.
local function needFields(object)
  for _, name in ipairs(sortedKeys(object)) do needCode(name) end
end
local w = window.create("reference", 0, 0, 200, 200)
needFields(w)
needFields(w:createbutton({x = 0, y = 0, width = 50, height = 20, title = "b"}))
needFields(w:createedit({x = 0, y = 30, width = 50, height = 20}))
needFields(w:createstatic({x = 0, y = 60, width = 50, height = 20, title = "s"}))
needFields(image.create(2, 2))
needFields(object.create())
local painted = false
w.onpaint = function(self, p) needFields(p) painted = true end
w:invalidate()
for _ = 1, 100 do
  if painted then break end
  window.pumpmessages()
end
assert(painted, "the window was never painted")
w:close()

if #missing > 0 then
  error("docs/reference.md does not cover: " .. table.concat(missing, ", "), 0)
end
print("docs/reference.md covers every name of the library")
