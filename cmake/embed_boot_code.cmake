# embed_boot_code(TARGET
#   SOURCE file.s           our own 16-bit assembly
#   BYTES n                 the size the assembled code must have
#   HEADER path.h           the header that declares the array
#   NAMESPACE ns            the namespace of the array
#   DEFINITION text         the array's declarator, e.g. "const uint8_t kBootCode[kBootCodeBytes]"
#   NAME text)              what the build says it assembles
#
# Assembles the code at build time and embeds the flat binary into TARGET as
# a byte array, through one recipe for every piece of boot code.
# The host's assembler and objcopy, also in the native cross build, whose
# CMAKE_OBJCOPY reads the target's objects and not the assembler's.
find_program(BOOT_CODE_AS as NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(BOOT_CODE_OBJCOPY objcopy NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(EMBED_BOOT_CODE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_image.cmake)

function(embed_boot_code target)
  cmake_parse_arguments(A "" "SOURCE;BYTES;HEADER;NAMESPACE;DEFINITION;NAME" "" ${ARGN})
  get_filename_component(stem ${A_SOURCE} NAME_WE)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${stem}.o)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${stem}.bin)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${stem}_image.cpp)
  get_filename_component(source_name ${A_SOURCE} NAME)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND ${BOOT_CODE_AS} --32 -o ${object} ${A_SOURCE}
    COMMAND ${BOOT_CODE_OBJCOPY} -O binary -j .text ${object} ${image}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DOUTPUT=${cpp} -DBYTES=${A_BYTES}
            -DHEADER=${A_HEADER} -DNAMESPACE=${A_NAMESPACE} "-DDEFINITION=${A_DEFINITION}"
            -DSOURCE_NAME=${source_name} "-DNAME=${A_NAME}"
            -P ${EMBED_BOOT_CODE_SCRIPT}
    DEPENDS ${A_SOURCE} ${EMBED_BOOT_CODE_SCRIPT}
    COMMENT "Assembling the ${A_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
