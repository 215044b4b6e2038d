hl_add_gtest(app_core_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CommandLineSwitchesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CSystemSettingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CSystemTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EntryPointTest.cpp
    LIBS hl_app_core
    LABELS core)
target_compile_definitions(app_core_tests PRIVATE HL_HEARTHLING_BINARY="$<TARGET_FILE:Hearthling>")
add_dependencies(app_core_tests Hearthling)
