# subsystem_library(NAME
#   SOURCES src...          library sources (a library without sources is an interface library)
#   LIBS lib...             what the library links publicly
#   TESTS test.cpp...       GoogleTest sources, built into NAME_tests
#   TEST_LIBS lib...        extra libraries for the tests
#   TEST_PROPERTIES k v...  CTest properties for every discovered test
#   TEST_FLAVOUR nt         the tests run on the NT build of the model)
#
# Each discovered test runs in its own process, so process-wide counters
# (disk numbers, identifiers) start fresh in every test.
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
  # Tools the tests run, and where tests leave what a person should look at
  # (screenshots). Two properties of one value each: test discovery flattens
  # a list-valued property.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-output)
  set(env ENVIRONMENT "TOOLS_DIR=${CMAKE_BINARY_DIR}/bin"
          ENVIRONMENT_MODIFICATION "TEST_OUTPUT_DIR=set:${CMAKE_BINARY_DIR}/test-output")
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 TEST_LIST ${exe}_TESTS
                       PROPERTIES ${A_PROPERTIES} ${env})
  # After the discovered tests are read, each gets the timeout of its size
  # (cmake/test_sizes.cmake), decided when CTest runs.
  set(sizes "${CMAKE_CURRENT_BINARY_DIR}/${exe}_sizes.cmake")
  file(CONFIGURE OUTPUT "${sizes}" CONTENT
       "include(\"${PROJECT_SOURCE_DIR}/cmake/test_sizes.cmake\")\nset_test_timeouts(\"\${${exe}_TESTS}\")\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${sizes}")
endfunction()
