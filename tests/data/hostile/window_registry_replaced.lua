-- Replaces the library's list of windows: the look-up error names the line of the
-- call that delivered the message.
-- expect: 1 ERROR: line 6, failed to locate window table in window.openwindows
local w = window.create('Lost')
window.openwindows = {}
w:settitle('where am I?')
