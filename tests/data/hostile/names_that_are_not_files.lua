-- Names the library must not take for files: devices (which always open, so a search for
-- a free name beside one never ends, and the console would be read forever), a name
-- with a zero byte in it (the system sees only what comes before), a folder. Each is
-- refused with the function's failure result.
-- expect: 0 Script finished.
local img = image.create(2, 2)
local victim = "names_that_are_not_files_victim.png"
assert(img:save(victim))
local cases = {
  {"nul.png", "nul.png is the name of a device, not of a file"},
  {"con.png", "con.png is the name of a device, not of a file"},
  {"AUX.bmp", "AUX.bmp is the name of a device, not of a file"},
  {"com1.png", "com1.png is the name of a device, not of a file"},
  {victim .. "\0.png", "the file name holds a zero byte"},
}
for _, case in ipairs(cases) do
  local name, expected = case[1], case[2]
  local ok, message = img:save(name)
  assert(ok == nil and message == expected, "image.save: " .. tostring(message))
  local loaded, why = image.load(name)
  assert(loaded == nil and why == expected, "image.load: " .. tostring(why))
  local sound, reason = sound.load(name)
  assert(sound == nil and reason == expected, "sound.load: " .. tostring(reason))
end
local folder, why = image.load(".")
assert(folder == nil and why == ". is a folder", tostring(why))
assert(image.load(victim), "the file beside the refused names is whole")
os.remove(victim)
