-- Files given the standard files' closer, which closes nothing, and files opened after
-- the registry's metatable of files was replaced, which have no finaliser, stay open
-- until the run ends, which closes them all (the engine's tests show they are written).
-- expect: 0 Script finished.
for i = 1, 200 do
  local f = assert(io.tmpfile())
  debug.setfenv(f, debug.getfenv(io.stdout))
end
debug.getregistry()["FILE*"] = {}
for i = 1, 200 do
  assert(io.tmpfile())
end
collectgarbage()
