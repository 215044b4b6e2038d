# Tests of the message bus and the utilities.
hl_add_gtest(bus_tests
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/AudioLibraryLogsTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/CMessageSystemTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/CConsoleTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/CMouseCommandTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/DesktopEntryTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/DesktopWindowsTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/RectUtilTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/TextUtilTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/X11DesktopQueryTest.cpp
    LIBS hl_app_bus PkgConfig::X11 ${CMAKE_DL_LIBS}
    LABELS bus
    DESKTOP
)

hl_add_benchmark(bus_benchmark
    SOURCES ${CMAKE_SOURCE_DIR}/app/bench/BusBenchmark.cpp
    LIBS hl_app_bus
)
