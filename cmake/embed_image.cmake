# Turns an assembled flat binary into a C++ array definition (called by the
# recipe of embed_boot_code.cmake with -DIMAGE, -DOUTPUT, -DBYTES, -DHEADER,
# -DNAMESPACE, -DDEFINITION, -DSOURCE_NAME and -DNAME).
file(SIZE ${IMAGE} _size)
if(NOT _size EQUAL ${BYTES})
  message(FATAL_ERROR "${NAME} image is ${_size} bytes, not ${BYTES}")
endif()
file(READ ${IMAGE} _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " _bytes "${_bytes}")
file(WRITE ${OUTPUT}
"// Generated from ${SOURCE_NAME} at build time.
#include \"${HEADER}\"

namespace ${NAMESPACE} {
extern ${DEFINITION} = {
    ${_bytes}
};
}
")
