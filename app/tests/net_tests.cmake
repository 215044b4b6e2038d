# Tests of the network client, the pet records and the network library against the stand-in server; the
# session tests drive the client through the real frame listener.
# Every test name starts with "net.".
function(hl_add_net_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    gtest_discover_tests(${name}
        TEST_PREFIX "net."
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120 LABELS net
                   ENVIRONMENT "HL_SOURCE_DIR=${CMAKE_SOURCE_DIR};HL_DIST_DIR=${HL_DIST_DIR}")
endfunction()

hl_add_net_gtest(net_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/PetDogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NetTrayChoiceTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CNetImplTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CNetImplFaultTest.cpp
    LIBS hl_app_net hl_app_client tetherline_standin)
