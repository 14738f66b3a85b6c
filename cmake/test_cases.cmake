# Turns a GoogleTest program's list of cases (kept at link time by
# cmake/gtest_list.cmake) into CTest tests, when CTest runs.
#
# Starting a sanitizer-built test program costs more than most of its small
# cases take, so the small cases of a suite (those cmake/test_sizes.cmake does
# not name) share one process: one test, "Suite.*", that runs them in order.
# GoogleTest's report in the test's output names each case that failed, and
# "[ RUN ]" names the case a hung or crashed run was in. Every other case is
# a test of its own, named as GoogleTest names it:
#   - medium, large and long cases (left out of their suite's shared test),
#     each with the timeout of its size;
#   - the only small case of a suite;
#   - the cases of suites with disabled cases;
#   - the cases of the suites in test_own_process below, which need a fresh
#     process each. A suite whose cases pass alone and fail together belongs
#     there.
#
# A shared test's timeout grows with its cases: test_timeout_small_case for
# each, and never less than a small test's timeout.
set(test_timeout_small_case 60)

# Suites (regular expressions over the suite's name) whose cases run in a
# process of their own.
set(test_own_process
  # Rows that make test skips and make test-long runs, each preparing a
  # machine of its own.
  Table/BootstepVariant
  # Blocks of one random sequence, each a test so that they run side by
  # side; they grow under the long run.
  Block/RegionProperty
  # The model's computers, disks and identifiers counted process-wide, and
  # its last error.
  ApiFrame
  Commit
  ContextOperation
  CreatePartition
  HolderEdits
  ImageComputer
  Computers
  PendingOperations
  # The disk application and its model over image disks.
  PendingRun
  # Wipes queued in the model and committed to loop devices.
  WipeOperationLoop
  # Wipes described, failed and cancelled over the model on image disks.
  WipeDescribe
  WipeFailure
  SimpleWipe
  WipeSelection
  # The recovery wizard over the model started by its application.
  RecoverWizard
  # The wiper's wizard over the model started by its application.
  WiperWizardRoad
  WiperWizardPages
  # The wiper program's application, its methods and its dialogs after a
  # wipe, each over a model and a current directory of its own.
  ScourwellMain
  Runs/ScourwellMainRuns
  Methods/ScourwellMethods
  Viewer
  # The font container, the keyboard, the mouse thread, the console switch
  # and the screen opened once per process.
  GrFont
  ShippedFont
  HeadlessKeyboard
  KeyScript
  KeyboardOpen
  Headless
  GpmMouse
  ConsoleSwitch
  # Menus driven through a headless application's keyboard, opened once
  # per process.
  MenuButtonPosting
  MenuButtonPaint
  MenuEntryText
  MenuEntrySize
  MenuPaint
  Menubar.*
  # The wiper's pattern field typed on the console keyboard.
  PatternFieldKeys
  Depths/MenubarScreenshot
  # The application's settings and options read once per process.
  AppSettings
  AppOptions
  # The program's path, which names the settings file, taken once per
  # process.
  RegistryFile
  # Pictures read by name from the working directory, which the file layer
  # takes once per process.
  FinishDialog
  PendingDialogPictures
  Splash
  DaAppScreenshot
  # The disk map's widest disk cell and the kind colours are process-wide.
  DiskMap.*
  # Wizard pages over the disk browser and the model of disk images.
  WizardDiskSubitems
  Depths/DiskMapColours
)

# The output of a shared test whose cases were all skipped ends in
# GoogleTest's summary of skips; a failure or a crash after it ends otherwise.
set(test_cases_all_skipped
    "\\[  PASSED  \\] 0 tests\\.(\n\\[  SKIPPED \\][^\n]*)+\n*$")

# add_test_cases(PROGRAM LIST_FILE TEST_LIST_VAR properties...)
# Adds the tests of PROGRAM from LIST_FILE with the given CTest properties,
# sets each test's timeout, and leaves the names of the tests of one case in
# TEST_LIST_VAR.
# Suites (regular expressions over the suite's name, after the instance
# name of a parameterised suite) whose cases start a
# thread: their own, the worker of an application that runs the model or
# pending operations, a simulator's or a fake daemon's. They carry the label
# `threads`, which `make test-tsan` runs under ThreadSanitizer. A program
# whose every case starts threads carries the label on all its tests instead
# (its PROPERTIES).
set(test_thread_suites
  # BOOTSTEP's stand-in: second threads on events, mutants and a pipe.
  SnapshotClientObjects SupportKeyboard NtNativeSync
  ChangeLog ChangeLogWaits VslInit VslLoop
  # The drive table's scan and unmount, and the kernel's mounts.
  DriveScan KernelMounts
  FakeGpmd
  # The toolkit's wake-up from a worker; live objects made on many threads.
  AppWakeUp LiveObjects
  # Applications whose start runs the model on the worker thread, and the
  # runs of pending operations there.
  DaAppTest DiskError ComputerCheck DaAppHooks DaAppRun ModelStart DaAppScreenshot Splash PendingRun
  MessageBox
  DiskBrowserOperations DiskBrowserFilledFat DiskBrowserLargeFat DiskBrowserColors DiskBrowserOverImages
  RecoverWizard RecoverWizardNumberGap
  WiperWizardPages WiperWizardRoad
  Viewer ScourwellMain ScourwellMainRuns ScourwellMethods ScourwellProgram ScourwellRoad)

function(add_test_cases program list_file list_var)
  set(properties ${ARGN})
  if(NOT EXISTS "${list_file}")
    get_filename_component(name "${program}" NAME)
    add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
    return()
  endif()
  file(READ "${list_file}" output)

  # Brackets and semicolons in parameter values would break CMake's lists:
  # stand-ins while the lines are split, put back in the names.
  set(open_sb "__osb")
  while(output MATCHES "${open_sb}")
    string(APPEND open_sb "_")
  endwhile()
  set(close_sb "__csb")
  while(output MATCHES "${close_sb}")
    string(APPEND close_sb "_")
  endwhile()
  string(REPLACE "[" "${open_sb}" output "${output}")
  string(REPLACE "]" "${close_sb}" output "${output}")
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" output "${output}")

  # First pass: each suite's cases, as (filter name, CTest name, disabled).
  set(suites)
  foreach(line IN LISTS output)
    if(line STREQUAL "" OR line MATCHES "gtest_main\\.cc")
      continue()
    endif()
    if(NOT line MATCHES "^  ")
      string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
      if(line MATCHES "#")
        string(REGEX REPLACE "/.*" "" pretty_suite "${line}")
        string(REGEX REPLACE ".*/[0-9]+[ .#]+TypeParam = (.*)" "\\1" type_parameter "${line}")
      else()
        set(pretty_suite "${suite}")
        set(type_parameter "")
      endif()
      string(REGEX REPLACE "^DISABLED_" "" pretty_suite "${pretty_suite}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      list(APPEND suites "${key}")
      set(suite_${key} "${suite}")
      set(cases_${key})
      set(names_${key})
      set(disabled_${key} FALSE)
      if(suite MATCHES "^DISABLED_")
        set(disabled_${key} TRUE)
      endif()
    else()
      string(STRIP "${line}" test)
      if(test MATCHES "#")
        string(REGEX REPLACE "/[0-9]+[ #]+GetParam\\(\\) = " "/" pretty_test "${test}")
      else()
        string(REGEX REPLACE " +#.*" "" pretty_test "${test}")
      endif()
      string(REGEX REPLACE "^DISABLED_" "" pretty_test "${pretty_test}")
      string(REGEX REPLACE " +#.*" "" test "${test}")
      if(test MATCHES "^DISABLED_")
        set(disabled_${key} TRUE)
      endif()
      set(name "${pretty_suite}.${pretty_test}")
      if(NOT type_parameter STREQUAL "")
        string(APPEND name "<${type_parameter}>")
      endif()
      string(REPLACE "${open_sb}" "[" name "${name}")
      string(REPLACE "${close_sb}" "]" name "${name}")
      list(APPEND cases_${key} "${test}")
      list(APPEND names_${key} "${name}")
    endif()
  endforeach()

  # Second pass: the small cases of a suite in one test, every other case in
  # a test of its own.
  set(single_tests)
  foreach(key IN LISTS suites)
    set(suite "${suite_${key}}")
    set(shared_cases)
    set(own_cases)
    set(own_names)
    set(may_share TRUE)
    if(disabled_${key})
      set(may_share FALSE)
    endif()
    foreach(pattern IN LISTS test_own_process)
      if(suite MATCHES "^${pattern}$")
        set(may_share FALSE)
      endif()
    endforeach()
    set(suite_properties ${properties})
    foreach(pattern IN LISTS test_thread_suites)
      if(suite MATCHES "^([^/]+/)?${pattern}$")
        list(APPEND suite_properties LABELS threads)
      endif()
    endforeach()
    foreach(test name IN ZIP_LISTS cases_${key} names_${key})
      set(size small)
      if(may_share)
        test_case_size("${name}" size)
      endif()
      if(may_share AND size STREQUAL "small")
        list(APPEND shared_cases "${test}")
      else()
        list(APPEND own_cases "${test}")
        list(APPEND own_names "${name}")
      endif()
    endforeach()
    list(LENGTH shared_cases count)
    if(count EQUAL 1)
      list(APPEND own_cases ${shared_cases})
      foreach(test name IN ZIP_LISTS cases_${key} names_${key})
        if(test STREQUAL shared_cases)
          list(APPEND own_names "${name}")
        endif()
      endforeach()
      set(shared_cases)
      set(count 0)
    endif()

    if(count GREATER 0)
      # The cases that have a test of their own are left out of the shared one.
      set(filter "${suite}.*")
      if(own_cases)
        set(exclude)
        foreach(test IN LISTS own_cases)
          list(APPEND exclude "${suite}.${test}")
        endforeach()
        list(JOIN exclude ":" exclude)
        string(APPEND filter "-${exclude}")
      endif()
      string(REPLACE "${open_sb}" "[" filter "${filter}")
      string(REPLACE "${close_sb}" "]" filter "${filter}")
      set(name "${suite}.*")
      add_test("${name}" "${program}" "--gtest_filter=${filter}")
      math(EXPR timeout "${count} * ${test_timeout_small_case}")
      if(timeout LESS test_timeout_small)
        set(timeout ${test_timeout_small})
      endif()
      set_tests_properties("${name}" PROPERTIES
        SKIP_REGULAR_EXPRESSION "${test_cases_all_skipped}"
        ${suite_properties} TIMEOUT ${timeout})
    endif()
    foreach(test name IN ZIP_LISTS own_cases own_names)
      string(REPLACE "${open_sb}" "[" filter "${suite}.${test}")
      string(REPLACE "${close_sb}" "]" filter "${filter}")
      add_test("${name}" "${program}" "--gtest_filter=${filter}"
               "--gtest_also_run_disabled_tests")
      if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
        set_tests_properties("${name}" PROPERTIES DISABLED TRUE)
      endif()
      set_tests_properties("${name}" PROPERTIES
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${suite_properties})
      list(APPEND single_tests "${name}")
    endforeach()
  endforeach()
  set_test_timeouts("${single_tests}")
  set(${list_var} "${single_tests}" PARENT_SCOPE)
endfunction()
