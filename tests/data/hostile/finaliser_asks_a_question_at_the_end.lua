-- A finaliser that opens a window and asks a question, due when the state closes.
-- expect: 0 Script finished.
local proxy = newproxy(true)
getmetatable(proxy).__gc = function()
  window.create('Too late')
  prompt('Still there?')
end
