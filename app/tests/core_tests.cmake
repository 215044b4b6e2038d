hl_add_gtest(app_core_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CommandLineSwitchesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CSystemSettingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CSystemTest.cpp
    LIBS hl_app_core
    LABELS core)

# The entry point around the real client program: its start, its hand-over to Patchwarden and its stop.
hl_add_gtest(app_entry_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/EntryPointTest.cpp
    LIBS hl_app_core
    LABELS "core;assembled")
target_compile_definitions(app_entry_tests PRIVATE HL_HEARTHLING_BINARY="$<TARGET_FILE:Hearthling>")
add_dependencies(app_entry_tests Hearthling)
