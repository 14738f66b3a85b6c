# "keyboard.kbd", the programs' keyboard layouts, made at build time by qkbdc
# from the table beside this file. KEYBOARD_LAYOUTS names the file in the
# build tree.
set(layouts_dir ${CMAKE_BINARY_DIR}/share)
set(KEYBOARD_LAYOUTS ${layouts_dir}/keyboard.kbd CACHE INTERNAL "the generated keyboard layout file")
set(keyboard_table ${CMAKE_CURRENT_LIST_DIR}/keyboard.txt)

file(MAKE_DIRECTORY ${layouts_dir})
add_custom_command(
  OUTPUT ${KEYBOARD_LAYOUTS}
  COMMAND $<TARGET_FILE:qkbdc> ${keyboard_table} -o ${KEYBOARD_LAYOUTS}
  DEPENDS qkbdc ${keyboard_table}
  COMMENT "Building keyboard.kbd"
  VERBATIM)
add_custom_target(keyboard_kbd ALL DEPENDS ${KEYBOARD_LAYOUTS})
