# "quencode.qmf", the programs' bitmap fonts, made at build time by qmfc from
# the medium and bold 14-pixel Unicode faces of Debian's xfonts-terminus
# (SIL Open Font License): face 1 of weight 400, the only fixed-pitch face,
# and face 2 of weight 700. The package's copyright and licence text goes
# beside the file as quencode-licence.txt and travels with it.
# QUENCODE_FONT names the file in the build tree.
set(font_dir ${CMAKE_BINARY_DIR}/share)
set(QUENCODE_FONT ${font_dir}/quencode.qmf CACHE INTERNAL "the generated bitmap-font file")

find_program(PCF2BDF pcf2bdf)
find_file(TERMINUS_MEDIUM ter-u14n_unicode.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
find_file(TERMINUS_BOLD ter-u14b_unicode.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
set(TERMINUS_COPYRIGHT /usr/share/doc/xfonts-terminus/copyright)
if(NOT PCF2BDF)
  message(FATAL_ERROR "pcf2bdf is missing: the bitmap fonts cannot be built (tools/setup installs pcf2bdf)")
endif()
if(NOT TERMINUS_MEDIUM OR NOT TERMINUS_BOLD OR NOT EXISTS ${TERMINUS_COPYRIGHT})
  message(FATAL_ERROR "the 14-pixel Terminus bitmap fonts are missing from /usr/share/fonts/X11/misc "
                      "(tools/setup installs xfonts-terminus)")
endif()

file(MAKE_DIRECTORY ${font_dir})
add_custom_command(
  OUTPUT ${font_dir}/quencode.qmf ${font_dir}/quencode-licence.txt
  COMMAND sh -c "gzip -dc '${TERMINUS_MEDIUM}' > ter-u14n.pcf && gzip -dc '${TERMINUS_BOLD}' > ter-u14b.pcf"
  COMMAND ${PCF2BDF} -o ter-u14n.bdf ter-u14n.pcf
  COMMAND ${PCF2BDF} -o ter-u14b.bdf ter-u14b.pcf
  COMMAND $<TARGET_FILE:qmfc> --face 1:400:fixed=ter-u14n.bdf --face 2:700=ter-u14b.bdf -o quencode.qmf
  COMMAND ${CMAKE_COMMAND} -E copy ${TERMINUS_COPYRIGHT} quencode-licence.txt
  DEPENDS qmfc ${TERMINUS_MEDIUM} ${TERMINUS_BOLD}
  WORKING_DIRECTORY ${font_dir}
  COMMENT "Converting the Terminus bitmap fonts into quencode.qmf"
  VERBATIM)
add_custom_target(quencode_font ALL DEPENDS ${font_dir}/quencode.qmf ${font_dir}/quencode-licence.txt)
