# showroom_test(NAME LABEL <label> [CONCURRENCY] [GPU] [SERIAL] SOURCES ... LIBS ... [ENVIRONMENT ...])
# Builds one GoogleTest executable and registers its cases with CTest under the subsystem label.
# CONCURRENCY marks suites that the ThreadSanitizer build runs (label "concurrency").
# GPU marks suites that draw on the GLES device, under one policy: label "gpu", Mesa's software
# rasteriser (llvmpipe) whatever GPU the machine has, so that pictures and tolerances are the same on
# every machine, and no display from the environment (window suites start their own Xvfb). They link
# expectPixel (tests/support/ExpectPixel.h).
# SERIAL runs each case alone (a case that compares a live session's timing with its replay).
# ENVIRONMENT adds entries of CTest's ENVIRONMENT_MODIFICATION ("NAME=set:value").
add_custom_target(concurrency_tests)

# The GPU suites' pixel check, saving the frame and a diff on failure.
add_library(showroom_expect_pixel STATIC ${PROJECT_SOURCE_DIR}/tests/support/ExpectPixel.cpp)
target_link_libraries(showroom_expect_pixel PUBLIC showroom_platform_gfx GTest::gtest PRIVATE showroom_warnings)

# LeakSanitizer skips thread-local storage there (see GpuLeakSuppressions.txt for why); that only adds
# false reports, which the suppressions name, and misses no leak.
set(SHOWROOM_GPU_TEST_ENVIRONMENT
  "LIBGL_ALWAYS_SOFTWARE=set:1;GALLIUM_DRIVER=set:llvmpipe;LP_NUM_THREADS=set:2;MESA_SHADER_CACHE_DISABLE=set:true;DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
  "LSAN_OPTIONS=set:use_tls=0:suppressions=${CMAKE_CURRENT_LIST_DIR}/GpuLeakSuppressions.txt")

# Tests never read or write the user's own data and cache folders: a remembered default scene or theme left
# there by an earlier run (or by the user) would change what a test sees. Each test has its own folders
# under the build tree; scripts/test.sh empties them before a run.
set(SHOWROOM_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)

# showroom_test_home(TEST) gives a test registered with add_test its own data and cache folders.
function(showroom_test_home test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "XDG_DATA_HOME=set:${SHOWROOM_TEST_HOME}/${test}/data" "XDG_CACHE_HOME=set:${SHOWROOM_TEST_HOME}/${test}/cache")
endfunction()

function(showroom_test name)
  # PARSE_ARGV keeps a quoted list of labels ("pipeline;gpu") as the one value of LABEL.
  cmake_parse_arguments(PARSE_ARGV 1 T "CONCURRENCY;GPU;SERIAL" "LABEL" "SOURCES;LIBS;ENVIRONMENT")
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock showroom_warnings)
  # The shared helpers and the base fixture (tests/support) are included by file name.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set(labels ${T_LABEL})
  set(environment ${T_ENVIRONMENT})
  if(T_CONCURRENCY)
    list(APPEND labels concurrency)
    add_dependencies(concurrency_tests ${name})
  endif()
  if(T_GPU)
    list(APPEND labels gpu)
    list(APPEND environment ${SHOWROOM_GPU_TEST_ENVIRONMENT})
    target_link_libraries(${name} PRIVATE showroom_expect_pixel)
  endif()
  list(REMOVE_DUPLICATES labels)
  # gtest_discover_tests flattens list-valued PROPERTIES ("core;concurrency" would set only "core" and
  # garble the rest), so the labels are set by a script that CTest runs after the discovered tests.
  gtest_discover_tests(${name}
    TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT "SHOWROOM_CONTENT_DIR=${SHOWROOM_CONTENT_DIR}"
    DISCOVERY_TIMEOUT 120)
  # Each case gets its own data and cache folders (see showroom_test_home), set per case by the script.
  list(APPEND environment "XDG_DATA_HOME=set:${SHOWROOM_TEST_HOME}/\${id}/data" "XDG_CACHE_HOME=set:${SHOWROOM_TEST_HOME}/\${id}/cache")
  set(serial "")
  if(T_SERIAL)
    set(serial " RUN_SERIAL TRUE")
  endif()
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_script}
    "if(DEFINED ${name}_TESTS)\n"
    "  foreach(t IN LISTS ${name}_TESTS)\n"
    "    string(MAKE_C_IDENTIFIER \"\${t}\" id)\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\" ENVIRONMENT_MODIFICATION "
    "\"${environment}\"${serial})\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()
