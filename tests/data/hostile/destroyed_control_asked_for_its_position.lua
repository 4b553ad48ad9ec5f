-- Destroys a button, then asks for its position: refused, not made up. Its table stays in
-- its window's children.
-- expect: 1 ERROR: line 8, bad argument #1 to 'getposition' (expecting object of type window, button, edit, or static)
local w = window.create('Parent')
local b = w:createbutton({x = 0, y = 0})
window.destroy(b)
assert(w.children[b.hwnd] == b)
window.getposition(b)
