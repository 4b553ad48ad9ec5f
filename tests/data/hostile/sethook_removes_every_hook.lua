-- Removes every hook, the engine's too, then loops: the halt must still land.
-- expect: 2 HALT: User abort.
debug.sethook()
while true do end
