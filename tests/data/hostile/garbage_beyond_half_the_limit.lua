-- About half the memory limit stays alive while far more than the limit passes through
-- as garbage: only live data beyond the limit may end a run.
-- options: --memory 32
-- expect: 0 Script finished.
local keep = {}
for i = 1, 150000 do keep[i] = {i} end
for i = 1, 2e6 do local t = {i, i} end
