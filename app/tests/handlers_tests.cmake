# Tests of the console, content-file, network and toy handlers, the item registry and a dispatch with every
# handler registered. Patchwarden is never run: process starts are recorded.
hl_add_gtest(handlers_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CHelpActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CFileActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CNetActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CToyActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CItemRegistryTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HandlerDispatchTest.cpp
    LIBS hl_app_handlers
    PREFIX "handlers."
    LABELS handlers)
