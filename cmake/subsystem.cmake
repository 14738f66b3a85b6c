# subsystem_library(NAME
#   SOURCES src...          library sources (a library without sources is an interface library)
#   LIBS lib...             what the library links publicly
#   TESTS test.cpp...       GoogleTest sources, built into NAME_tests
#   TEST_LIBS lib...        extra libraries for the tests
#   TEST_PROPERTIES k v...  CTest properties for every discovered test
#   TEST_FLAVOUR nt         the tests run on the NT build of the model)
#
# The small cases of a suite share one process (cmake/test_cases.cmake); a
# suite whose cases need process-wide counters (disk numbers, identifiers)
# fresh in every case is named there.
function(subsystem_library name)
  cmake_parse_arguments(A "" "TEST_FLAVOUR" "SOURCES;LIBS;TESTS;TEST_LIBS;TEST_PROPERTIES" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_LIBS})
  endif()
  if(A_TESTS AND BUILD_TESTING)
    subsystem_tests(${name}_tests SOURCES ${A_TESTS} LIBS ${name} ${A_TEST_LIBS}
                    PROPERTIES ${A_TEST_PROPERTIES} FLAVOUR ${A_TEST_FLAVOUR})
  endif()
endfunction()

# subsystem_tests(EXE SOURCES src... LIBS lib... PROPERTIES k v... [FLAVOUR nt])
# A further test program of a folder, e.g. one whose tests share a resource lock.
# With FLAVOUR nt the program links the NT build of the model and its test
# support (a program holds one build of the model, never both).
function(subsystem_tests exe)
  cmake_parse_arguments(A "" "FLAVOUR" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(A_FLAVOUR STREQUAL "nt")
    set(support testsupport_nt)
  elseif(A_FLAVOUR)
    message(FATAL_ERROR "${exe}: unknown FLAVOUR ${A_FLAVOUR}")
  else()
    set(support testsupport)
  endif()
  add_executable(${exe} ${A_SOURCES})
  target_link_libraries(${exe} PRIVATE ${A_LIBS} ${support} GTest::gtest_main GTest::gmock)
  # The sanitizer build spends most of its compile time on the test sources,
  # whose test bodies and assertion macros expand into far more code than the
  # libraries they drive, and most of that on UBSan's calls to its reporting
  # handlers. Their code keeps AddressSanitizer and every UBSan check but the
  # dynamic-type one (which needs the handlers), and a failed check there
  # stops the test at once with an illegal instruction in place of a report:
  # the failing line is then found from the core or under a debugger. The
  # libraries keep the full checks with their reports. Line tables are what
  # a sanitizer's stack needs of the test code. AddressSanitizer checks each
  # memory access of the test code by a call to its runtime rather than by
  # the check written out at every access: the same checks, in a fifth less
  # compile time of those sources; the libraries, where the tests spend
  # their time, keep the inline checks.
  if(SANITIZE)
    target_compile_options(${exe} PRIVATE -fno-sanitize=vptr -fsanitize-undefined-trap-on-error -g1
                           --param=asan-instrumentation-with-call-threshold=0)
  endif()
  # Tools the tests run, and where tests leave what a person should look at
  # (screenshots). Two properties of one value each: a list-valued property
  # would be flattened on its way to CTest.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-output)
  set(env ENVIRONMENT "TOOLS_DIR=${CMAKE_BINARY_DIR}/bin"
          ENVIRONMENT_MODIFICATION "TEST_OUTPUT_DIR=set:${CMAKE_BINARY_DIR}/test-output")
  # The program's cases are listed when it is linked and become tests when
  # CTest runs (cmake/test_cases.cmake: the small cases of a suite share a
  # process), each with the timeout of its size (cmake/test_sizes.cmake),
  # decided when CTest runs so that `make test-long` can give the long
  # matrices their longer time.
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_cases.txt")
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${exe}>" -D "OUT=${list_file}"
            -P "${PROJECT_SOURCE_DIR}/cmake/gtest_list.cmake"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  set(properties ${A_PROPERTIES} ${env})
  set(quoted "")
  foreach(value IN LISTS properties)
    string(APPEND quoted " [==[${value}]==]")
  endforeach()
  set(tests "${CMAKE_CURRENT_BINARY_DIR}/${exe}_tests.cmake")
  file(GENERATE OUTPUT "${tests}" CONTENT
       "include(\"${PROJECT_SOURCE_DIR}/cmake/test_sizes.cmake\")
include(\"${PROJECT_SOURCE_DIR}/cmake/test_cases.cmake\")
add_test_cases(\"$<TARGET_FILE:${exe}>\" \"${list_file}\" ${exe}_TESTS${quoted})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${tests}")
endfunction()

# program_paths(PROGRAM NAME path...)
# Each NAME becomes a string definition of PROGRAM's sources: the path
# relative to the directory the program is built in, which
# testsupport::beside_program turns back into the whole path when the
# program runs. The compile lines then hold no path of the tree or of the
# build, and a compiler cache serves every copy of the tree.
function(program_paths target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    target_compile_definitions(${target} PRIVATE
      ${name}="$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>")
  endwhile()
endfunction()
