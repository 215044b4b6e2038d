# The start-up check of the client's joins.
hl_add_gtest(client_wiring_tests
    PREFIX "app."
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CClientWiringTest.cpp
    LIBS hl_app_client
    LABELS app)
