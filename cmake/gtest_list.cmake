# cmake -D EXE=program -D OUT=file -P gtest_list.cmake
# Run after a test program is linked: keeps the program's list of cases
# (--gtest_list_tests) for CTest, which turns it into tests when it runs
# (cmake/test_cases.cmake). A program that cannot list its cases fails the
# build.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                TIMEOUT 60
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
file(WRITE "${OUT}.new" "${listing}")
file(RENAME "${OUT}.new" "${OUT}")
