# Turns the assembled NTFS boot code into a C++ array definition.
# Called with -DIMAGE=<flat binary> -DOUTPUT=<cpp file>.
file(SIZE ${IMAGE} _size)
if(NOT _size EQUAL 3284)
  message(FATAL_ERROR "NTFS boot code image is ${_size} bytes, not 3284")
endif()
file(READ ${IMAGE} _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " _bytes "${_bytes}")
file(WRITE ${OUTPUT}
"// Generated from ntfs_boot_code.s at build time.
#include \"resizer/ntfs/ntfs_boot_code.h\"

namespace resizer::ntfs {
extern const uint8_t kBootCode[kBootCodeBytes] = {
    ${_bytes}
};
}
")
