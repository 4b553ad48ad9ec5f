-- Destroys a button, then asks for its position: refused, not made up.
-- expect: 1 ERROR: line 7, bad argument #1 to 'getposition' (expecting object of type window, button, edit, or static)
local w = window.create('Parent')
local b = w:createbutton({x = 0, y = 0})
window.destroy(b)
assert(w.children[b.hwnd] == nil)
window.getposition(b)
