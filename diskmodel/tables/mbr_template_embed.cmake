# Turns the assembled boot sector into a C++ array definition.
# Called with -DIMAGE=<flat binary> -DOUTPUT=<cpp file>.
file(SIZE ${IMAGE} _size)
if(NOT _size EQUAL 512)
  message(FATAL_ERROR "MBR boot code image is ${_size} bytes, not 512")
endif()
file(READ ${IMAGE} _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " _bytes "${_bytes}")
file(WRITE ${OUTPUT}
"// Generated from mbr_template.s at build time.
#include \"diskmodel/tables/mbr_template.h\"

namespace diskmodel_detail {
extern const unsigned char mbr_template_image[512] = {
    ${_bytes}
};
}
")
