# Writes OUTPUT, a C++ source that defines kLuacheckModules (core/lua_modules.h): the name
# and text of every Lua module under ROOT/luacheck, so the programs carry the linter
# with no file beside them. Run at build time by core/CMakeLists.txt.
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/luacheck/*.lua")
list(SORT files)
set(out "// Made at build time by cmake/embed_lua_modules.cmake from luacheck's modules.\n")
string(APPEND out "#include \"core/lua_modules.h\"\n\nconst EmbeddedLuaModule kLuacheckModules[] = {\n")
foreach(file ${files})
  file(READ "${ROOT}/${file}" text)
  # A raw string ends at its delimiter: no module may hold it.
  string(FIND "${text}" ")lua\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the delimiter of the embedded text")
  endif()
  string(REGEX REPLACE "\\.lua$" "" name "${file}")
  string(REGEX REPLACE "/init$" "" name "${name}")
  string(REPLACE "/" "." name "${name}")
  string(APPEND out "    {\"${name}\", R\"lua(${text})lua\"},\n")
endforeach()
string(APPEND out "    {nullptr, nullptr},\n};\n")
file(WRITE "${OUTPUT}.new" "${out}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
