# Tests of the pet window's input, its watches and the interactive handler. They need no display: the
# desktop, the window and the dialogs are fakes, and sounds play on OpenAL Soft's null output.
hl_add_gtest(input_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CPetInputTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CWindowTopSearchTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CInteractiveActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/JumpUrlTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CSessionEndWatchTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CPetWindowWatchTest.cpp
    LIBS hl_app_frame hl_app_input hl_sound_synth
    LABELS input)
