# Toolchain of BOOTSTEP's native image (make native, build-native/): i686
# NT with Debian's mingw-w64 compilers, freestanding code that calls no C
# run-time library beyond what ntdll exports. The configuration it selects
# (BOOTSTEP_NATIVE) builds bootstep.exe and the libraries it links, nothing
# else; the image's own link line is in bootexec/native/CMakeLists.txt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(NT_NATIVE_TRIPLET i686-w64-mingw32)
find_program(CMAKE_C_COMPILER ${NT_NATIVE_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${NT_NATIVE_TRIPLET}-g++ REQUIRED)

# Headers and libraries of the target only; programs (the assembler and
# objcopy of the boot-code embedding among them) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${NT_NATIVE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The image links what it names and nothing more: no default Windows
# libraries, and static zlib (the disks' fingerprints).
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_C_FLAGS_INIT "-ffreestanding")
set(CMAKE_CXX_FLAGS_INIT "-ffreestanding")

set(BOOTSTEP_NATIVE ON)

# The unwind tables' markers must be the first and the last objects the image
# links. The start marker has compile options of its own, so the unity build
# compiles it alone and keeps it before the program's other sources
# (cmake/unity_build.cmake); the terminator is a library of its own, last on
# the link line (bootexec/native/CMakeLists.txt).
