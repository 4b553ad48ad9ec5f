-- A paint handler that always asks for another paint: window.create still returns.
-- expect: 0 Script finished.
local w = window.create({title = 'Restless', onpaint = function(self) self:invalidate() end})
assert(w)
