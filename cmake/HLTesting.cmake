# hl_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [PREFIX <text>] [DESKTOP]
#              [OWN_DISPLAY])
# One GoogleTest executable, registered with CTest test by test (names start with PREFIX when given), linked with
# the shared test support (testsupport/).
# DESKTOP: the tests start window managers, read or move the pointer, or look at every window of the shared
# test display, so they never run beside each other (the "x-desktop" lock).
# OWN_DISPLAY: each test runs on an X display of its own (xvfb-run), out of reach of every other test's windows
# and pointer moves: for tests that click into the running client.
enable_testing()
include(GoogleTest)

# The X server of a test display. Without -noreset the server resets whenever its last client leaves, and a
# client that connects during the reset is turned away: tests that come and go one after the other would fail
# at random.
set(HL_XVFB_SERVER_ARGS "-screen 0 1920x1080x24 +extension Composite -noreset")

function(hl_add_gtest name)
    cmake_parse_arguments(ARG "DESKTOP;OWN_DISPLAY" "PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
    set(desktop_lock)
    if(ARG_DESKTOP)
        set(desktop_lock RESOURCE_LOCK x-desktop)
    endif()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp PROPERTIES COMPILE_DEFINITIONS
        "HL_TEST_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\";HL_TEST_DIST_DIR=\"${HL_DIST_DIR}\"")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} hl_test_support GTest::gtest GTest::gmock GTest::gtest_main
        Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    if(ARG_OWN_DISPLAY)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
            "xvfb-run;-a;-s;${HL_XVFB_SERVER_ARGS}")
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${ARG_PREFIX}"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ${desktop_lock})
    # The labels are set once the tests are discovered: passed through the discovery as properties, every
    # label after the first would be read as a property name of its own.
    set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_script} "if(DEFINED ${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
endfunction()

# hl_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): built, not run by CTest.
function(hl_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT benchmark_FOUND)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp PROPERTIES COMPILE_DEFINITIONS
        "HL_TEST_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\";HL_TEST_DIST_DIR=\"${HL_DIST_DIR}\"")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} hl_test_support benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
