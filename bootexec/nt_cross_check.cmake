# nt-cross-check: BOOTSTEP's native image, built and judged.
#  1. Every source and header of FOLDERS (below SOURCE_ROOT; tests, test
#     support and the paths of EXCLUDE left out) includes only standard C++
#     headers, LIBRARY_HEADERS (libraries the image links, optional) and
#     headers of FOLDERS outside EXCLUDE: the code reaches the system
#     through its own native-call header alone.
#  2. The native configuration (the toolchain file TOOLCHAIN) is configured
#     in OUTPUT and bootstep.exe built, JOBS compilations at a time.
#  3. CHECKER (tools/bootstep/check-native-image) judges the image, and the
#     image's unwind tables lie between the start-up's two markers (else
#     the tables before the first are never registered, or the unwinder
#     reads past the last, and the first exception at boot ends the program).
# Without the cross compiler the check says so and is skipped.
#   cmake -DSOURCE_ROOT=... -DFOLDERS=a;b [-DEXCLUDE=a/b/] [-DLIBRARY_HEADERS=zlib.h]
#         -DTOOLCHAIN=file -DCHECKER=script -DOUTPUT=dir [-DJOBS=n]
#         [-DLAUNCHER=ccache] -P nt_cross_check.cmake
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
find_program(cross_compiler i686-w64-mingw32-g++)
if(NOT cross_compiler)
  message("nt-cross-check skipped: i686-w64-mingw32-g++ is not installed")
  return()
endif()
if(NOT JOBS)
  set(JOBS 3)
endif()

set(failures 0)
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files ${SOURCE_ROOT}/${folder}/*.cpp ${SOURCE_ROOT}/${folder}/*.h)
  list(FILTER files EXCLUDE REGEX "/(tests|testsupport)/")
  foreach(skip ${EXCLUDE})
    list(FILTER files EXCLUDE REGEX "^${SOURCE_ROOT}/${skip}")
  endforeach()
  foreach(f ${files})
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "<([^>]*)>")
        set(header ${CMAKE_MATCH_1})
        if(header MATCHES "[./]" AND NOT header IN_LIST LIBRARY_HEADERS)
          message(SEND_ERROR "${f}: includes <${header}>, not a standard C++ header")
          math(EXPR failures "${failures} + 1")
        endif()
      elseif(line MATCHES "\"([^\"]*)\"")
        set(header ${CMAKE_MATCH_1})
        set(allowed FALSE)
        foreach(own ${FOLDERS})
          if(header MATCHES "^${own}/")
            set(allowed TRUE)
          endif()
        endforeach()
        foreach(skip ${EXCLUDE})
          string(FIND "${header}" "${skip}" at)
          if(at EQUAL 0)
            set(allowed FALSE)
          endif()
        endforeach()
        if(NOT allowed)
          message(SEND_ERROR "${f}: includes \"${header}\" from outside the native build")
          math(EXPR failures "${failures} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} includes from outside the native build")
endif()

set(configure ${CMAKE_COMMAND} -S ${SOURCE_ROOT} -B ${OUTPUT} -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=MinSizeRel)
if(LAUNCHER)
  list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the native configuration failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${OUTPUT} -j ${JOBS} --target bootstep
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bootstep.exe does not build:\n${out}")
endif()
message(STATUS "built ${OUTPUT}/bootstep.exe")

execute_process(COMMAND ${CHECKER} ${OUTPUT}/bootstep.exe RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bootstep.exe is not a native image of the program")
endif()

# The first marker opens the tables' section, the terminator (4 bytes) ends it.
execute_process(COMMAND i686-w64-mingw32-nm ${OUTPUT}/bootstep.exe OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
execute_process(COMMAND i686-w64-mingw32-objdump -h ${OUTPUT}/bootstep.exe OUTPUT_VARIABLE sections)
if(NOT result EQUAL 0 OR NOT symbols MATCHES "([0-9a-f]+) R _native_eh_frame_begin")
  message(FATAL_ERROR "bootstep.exe has no start marker of its unwind tables")
endif()
set(begin ${CMAKE_MATCH_1})
if(NOT symbols MATCHES "([0-9a-f]+) R _native_eh_frame_end")
  message(FATAL_ERROR "bootstep.exe has no terminator of its unwind tables")
endif()
set(end ${CMAKE_MATCH_1})
if(NOT sections MATCHES "\\.eh_fram[a-z]* +([0-9a-f]+) +([0-9a-f]+)")
  message(FATAL_ERROR "bootstep.exe has no unwind tables")
endif()
math(EXPR section_end "0x${CMAKE_MATCH_2} + 0x${CMAKE_MATCH_1}")
math(EXPR section_start "0x${CMAKE_MATCH_2}")
math(EXPR begin "0x${begin}")
math(EXPR end "0x${end} + 4")
if(NOT begin EQUAL section_start OR NOT end EQUAL section_end)
  message(FATAL_ERROR "the unwind tables run from ${section_start} to ${section_end}, "
                      "the start-up's markers from ${begin} to ${end}")
endif()
message(STATUS "the unwind tables lie between the start-up's markers")
