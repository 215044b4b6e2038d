# hl_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [PREFIX <text>] [DESKTOP]
#              [OWN_DISPLAY] [PROCESSORS <n>])
# One GoogleTest executable, registered with CTest test by test (names start with PREFIX when given), linked with
# the shared test support (testsupport/).
# DESKTOP: the tests start window managers, read or move the pointer, or look at every window of the display;
# OWN_DISPLAY: the tests click into the running client. Either way each test runs on an X display of its own
# (OwnDisplay.sh), out of reach of every other test's windows and pointer moves, so they run beside each other.
# PROCESSORS: the processors one test keeps busy (the real client with its rendering), so that ctest -j starts
# no more of them at once than the machine has room for.
enable_testing()
include(GoogleTest)

# The X server of a test display. Without -noreset the server resets whenever its last client leaves, and a
# client that connects during the reset is turned away: tests that come and go one after the other would fail
# at random.
set(HL_XVFB_SERVER_ARGS "-screen 0 1920x1080x24 +extension Composite -noreset")
# A command line put before a test's own to run it on an X display of its own.
set(HL_OWN_DISPLAY_COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/OwnDisplay.sh "${HL_XVFB_SERVER_ARGS}")

# hl_test_program_options(<name>): what every test and benchmark program is built with. The test environment
# (TestEnvironment.cpp) is compiled once and linked into each program as an object file, so that its static
# initialiser is always kept.
function(hl_test_program_options name)
    if(NOT TARGET hl_test_environment)
        add_library(hl_test_environment OBJECT ${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp)
        target_compile_definitions(hl_test_environment PRIVATE
            "HL_TEST_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"" "HL_TEST_DIST_DIR=\"${HL_DIST_DIR}\"")
    endif()
    target_link_libraries(${name} PRIVATE hl_test_environment)
    # The code under test lives in the libraries, built with full optimisation; the test programs' own sources
    # need little of it and compile about a fifth quicker at -O1.
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
endfunction()

function(hl_add_gtest name)
    cmake_parse_arguments(ARG "DESKTOP;OWN_DISPLAY" "PREFIX;PROCESSORS" "SOURCES;LIBS;LABELS" ${ARGN})
    set(processors)
    if(ARG_PROCESSORS)
        set(processors PROCESSORS ${ARG_PROCESSORS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    hl_test_program_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} hl_test_support GTest::gtest GTest::gmock GTest::gtest_main
        Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    if(ARG_OWN_DISPLAY OR ARG_DESKTOP)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${HL_OWN_DISPLAY_COMMAND}")
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${ARG_PREFIX}"
        # A table case is named by its index or its name generator's name: the printed parameter would put
        # the bytes of pointers into the name, a name that changes with every listing.
        NO_PRETTY_VALUES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ${processors})
    # The labels are set once the tests are discovered: passed through the discovery as properties, every
    # label after the first would be read as a property name of its own.
    set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    # HL_TEST_NEEDS_ALL: a test that CTest runs fails where, run by hand, it would skip for want of what the
    # build lays out (the install root of the assembled client).
    file(WRITE ${labels_script} "if(DEFINED ${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\"\n"
        "    ENVIRONMENT_MODIFICATION HL_TEST_NEEDS_ALL=set:1)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
endfunction()

# hl_gtest_property(<name> <regex> <property> <value>): sets <property> on the discovered tests of <name> whose
# names match <regex>. The tests exist only once discovered, so the setting runs from a file CTest includes then.
function(hl_gtest_property name regex property value)
    # One file per setting: a target may carry several settings of one property for different tests.
    string(TOLOWER ${property} suffix)
    string(MD5 key "${regex}")
    string(SUBSTRING ${key} 0 8 key)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_${suffix}_${key}.cmake)
    file(WRITE ${script} "if(DEFINED ${name}_TESTS)\n"
        "  foreach(test IN LISTS ${name}_TESTS)\n"
        "    if(test MATCHES \"${regex}\")\n"
        "      set_tests_properties(\${test} PROPERTIES ${property} ${value})\n"
        "    endif()\n"
        "  endforeach()\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# hl_gtest_pictures(<name> <regex>): the discovered tests of <name> whose names match <regex> write pictures for
# the documentation (into the folder an environment variable names) and check nothing: their label is "pictures"
# alone, which a plain scripts/test leaves out (scripts/test -L pictures runs them; the picture scripts in
# scripts/ run their programs directly).
function(hl_gtest_pictures name regex)
    string(MD5 key "${regex}")
    string(SUBSTRING ${key} 0 8 key)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_pictures_${key}.cmake)
    file(WRITE ${script} "if(DEFINED ${name}_TESTS)\n"
        "  foreach(test IN LISTS ${name}_TESTS)\n"
        "    if(test MATCHES \"${regex}\")\n"
        "      set_tests_properties(\${test} PROPERTIES LABELS pictures)\n"
        "    endif()\n"
        "  endforeach()\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# hl_gtest_timeout(<name> <regex> <seconds>): the discovered tests of <name> whose names match <regex> may run
# for <seconds> instead of the default 300 (long runs that measure something over many rounds).
function(hl_gtest_timeout name regex seconds)
    hl_gtest_property(${name} "${regex}" TIMEOUT ${seconds})
endfunction()

# hl_gtest_processors(<name> <regex> <n>): the discovered tests of <name> whose names match <regex> keep <n>
# processors busy (see PROCESSORS above).
function(hl_gtest_processors name regex processors)
    hl_gtest_property(${name} "${regex}" PROCESSORS ${processors})
endfunction()

# hl_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): built, not run by CTest.
function(hl_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT benchmark_FOUND)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    hl_test_program_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} hl_test_support benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
