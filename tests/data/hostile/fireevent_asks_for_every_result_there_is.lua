-- Asks an event for 2^31 - 1 results: refused before the count is added to anything.
-- expect: 1 ERROR: too many results to fire an event
object.fireevent({}, 'x', nil, 2^31 - 1)
