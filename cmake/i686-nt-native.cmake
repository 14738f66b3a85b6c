# The compiler and flags of BOOTSTEP's native build: i686 NT, no C run-time
# library beyond what ntdll exports, no platform headers.
find_program(NT_NATIVE_CXX i686-w64-mingw32-g++)
if(NOT NT_NATIVE_CXX)
  set(NT_NATIVE_CXX i686-w64-mingw32-g++)
endif()
set(NT_NATIVE_CXX_FLAGS -std=c++20 -ffreestanding -Wall -Wextra -Wno-unused-parameter -Werror)
