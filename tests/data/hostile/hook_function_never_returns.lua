-- The script's own hook function loops for ever: Lua runs it with hooks off, yet the
-- halt must reach it.
-- expect: 2 HALT: User abort.
debug.sethook(function() while true do end end, 'l')
local x = 1
