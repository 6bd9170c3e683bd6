# Turns files into a C++ source: `std::string_view NAME(std::string_view file)` gives a file's
# bytes by its name (empty for a name not among them). Run as
#   cmake -DOUT=out.cpp -DFUNCTION=fxkit::name -DFILES="a|b" -P embed_files.cmake
string(REPLACE "|" ";" FILES "${FILES}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(ns "${CMAKE_MATCH_1}")
set(fn "${CMAKE_MATCH_2}")
set(body "")
set(lookup "")
set(i 0)
foreach(file ${FILES})
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  get_filename_component(name "${file}" NAME)
  string(APPEND body "constexpr char kFile${i}[] = {${bytes}'\\0'};\n")
  string(APPEND lookup "  if (file == \"${name}\") return {kFile${i}, sizeof kFile${i} - 1};\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE "${OUT}.tmp" "// Made by cmake/embed_files.cmake; do not edit.\n"
  "#include <string_view>\n\nnamespace ${ns} {\n\nnamespace {\n${body}}  // namespace\n\n"
  "std::string_view ${fn}(std::string_view file) {\n${lookup}  return {};\n}\n\n}  // namespace ${ns}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
