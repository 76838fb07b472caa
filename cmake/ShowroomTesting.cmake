# showroom_test(NAME LABEL <label> [CONCURRENCY] SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers its cases with CTest under the subsystem label.
# CONCURRENCY marks suites that the ThreadSanitizer build runs (label "concurrency").
add_custom_target(concurrency_tests)

function(showroom_test name)
  # PARSE_ARGV keeps a quoted list of labels ("pipeline;gpu") as the one value of LABEL.
  cmake_parse_arguments(PARSE_ARGV 1 T "CONCURRENCY" "LABEL" "SOURCES;LIBS")
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock showroom_warnings)
  # The shared helpers and the base fixture (tests/support) are included by file name.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set(labels ${T_LABEL})
  if(T_CONCURRENCY)
    list(APPEND labels concurrency)
    add_dependencies(concurrency_tests ${name})
  endif()
  # gtest_discover_tests flattens list-valued PROPERTIES ("core;concurrency" would set only "core" and
  # garble the rest), so the labels are set by a script that CTest runs after the discovered tests.
  gtest_discover_tests(${name}
    TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT "SHOWROOM_CONTENT_DIR=${SHOWROOM_CONTENT_DIR}"
    DISCOVERY_TIMEOUT 120)
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_script}
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()
