# Run by moorhaven_embed at build time: IN, OUT, NS and SYMBOL are given with -D.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the array into lines of 24 bytes so the generated file stays readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
"// Generated from ${IN}; do not edit.\n#include <string_view>\n\n"
"namespace ${NS} {\nnamespace {\nconstexpr unsigned char k_bytes[] = {\n${bytes}0x00};\n}  // namespace\n"
"extern const std::string_view ${SYMBOL};\n"
"const std::string_view ${SYMBOL}{reinterpret_cast<const char*>(k_bytes), ${size}};\n}  // namespace ${NS}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
