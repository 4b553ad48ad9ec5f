-- Waits in native code for input that never comes: the halt cannot reach it, and the
-- runner ends without it.
-- expect: 2 HALT: User abort.
io.read()
