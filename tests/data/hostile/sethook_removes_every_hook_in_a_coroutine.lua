-- The same inside a coroutine, whose halt coroutine.wrap hands back with a position.
-- expect: 2 HALT: User abort.
coroutine.wrap(function()
  debug.sethook()
  while true do end
end)()
