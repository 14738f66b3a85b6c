# The boot code of new NTFS volumes is our own 16-bit assembly, assembled at
# build time and embedded into the engine as a byte array.
find_program(NTFS_BOOT_AS as REQUIRED)
if(NOT CMAKE_OBJCOPY)
  find_program(CMAKE_OBJCOPY objcopy REQUIRED)
endif()

set(_ntfs_boot_dir ${CMAKE_CURRENT_LIST_DIR})
set(_ntfs_boot_object ${CMAKE_CURRENT_BINARY_DIR}/ntfs_boot_code.o)
set(_ntfs_boot_image ${CMAKE_CURRENT_BINARY_DIR}/ntfs_boot_code.bin)
set(_ntfs_boot_cpp ${CMAKE_CURRENT_BINARY_DIR}/ntfs_boot_code_image.cpp)

add_custom_command(
  OUTPUT ${_ntfs_boot_cpp}
  COMMAND ${NTFS_BOOT_AS} --32 -o ${_ntfs_boot_object} ${_ntfs_boot_dir}/ntfs_boot_code.s
  COMMAND ${CMAKE_OBJCOPY} -O binary -j .text ${_ntfs_boot_object} ${_ntfs_boot_image}
  COMMAND ${CMAKE_COMMAND} -DIMAGE=${_ntfs_boot_image} -DOUTPUT=${_ntfs_boot_cpp}
          -P ${_ntfs_boot_dir}/ntfs_boot_code_embed.cmake
  DEPENDS ${_ntfs_boot_dir}/ntfs_boot_code.s ${_ntfs_boot_dir}/ntfs_boot_code_embed.cmake
  COMMENT "Assembling the NTFS boot code"
  VERBATIM)
target_sources(resizer PRIVATE ${_ntfs_boot_cpp})
