# The MBR boot code is our own 16-bit assembly, assembled at build time and
# embedded into the diskmodel library as a 512-byte image.
find_program(MBR_AS as REQUIRED)
if(NOT CMAKE_OBJCOPY)
  find_program(CMAKE_OBJCOPY objcopy REQUIRED)
endif()

set(_mbr_source ${CMAKE_CURRENT_LIST_DIR}/mbr_template.s)
set(_mbr_object ${CMAKE_CURRENT_BINARY_DIR}/mbr_template.o)
set(_mbr_image ${CMAKE_CURRENT_BINARY_DIR}/mbr_template.bin)
set(_mbr_cpp ${CMAKE_CURRENT_BINARY_DIR}/mbr_template_image.cpp)

add_custom_command(
  OUTPUT ${_mbr_cpp}
  COMMAND ${MBR_AS} --32 -o ${_mbr_object} ${_mbr_source}
  COMMAND ${CMAKE_OBJCOPY} -O binary -j .text ${_mbr_object} ${_mbr_image}
  COMMAND ${CMAKE_COMMAND} -DIMAGE=${_mbr_image} -DOUTPUT=${_mbr_cpp}
          -P ${CMAKE_CURRENT_LIST_DIR}/mbr_template_embed.cmake
  DEPENDS ${_mbr_source} ${CMAKE_CURRENT_LIST_DIR}/mbr_template_embed.cmake
  COMMENT "Assembling the MBR boot code"
  VERBATIM)
target_sources(diskmodel PRIVATE ${_mbr_cpp})
