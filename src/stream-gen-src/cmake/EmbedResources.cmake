# Writes OUT, a C++ source with one byte array and one 32-bit length per file
# of FILES (found in SRC_DIR); the array name is the file name with "." made "_".
# Run as a script (cmake -P) so that edits of the files re-create the source.
set(_text "// Generated from the resource files; do not edit.\n#include <cstdint>\n\n")
string(APPEND _text "namespace Corvane {\nnamespace StreamGen {\nnamespace Builtin {\n\n")
string(REPLACE "," ";" _files "${FILES}")
foreach(_f IN LISTS _files)
  file(READ "${SRC_DIR}/${_f}" _hex HEX)
  file(SIZE "${SRC_DIR}/${_f}" _size)
  string(MAKE_C_IDENTIFIER "${_f}" _name)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  # Keep lines short for the compiler's sake.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" _bytes "${_bytes}")
  # A trailing 0 keeps the array non-empty; the length excludes it.
  string(APPEND _text "extern const unsigned char ${_name}[] = {\n${_bytes}0x00};\n")
  string(APPEND _text "extern const uint32_t ${_name}_len = ${_size}u;\n\n")
endforeach()
string(APPEND _text "} // namespace Builtin\n} // namespace StreamGen\n} // namespace Corvane\n")
file(WRITE "${OUT}.tmp" "${_text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
