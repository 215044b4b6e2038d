# Tests of the menu commands: every command id as one table, the guide, the bath and the exit questions.
hl_add_gtest(menu_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CMenuCommandDispatcherTest.cpp
    LIBS hl_app_menu
    PREFIX "menu."
    LABELS menu)
