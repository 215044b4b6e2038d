# The client's bars by the pet and the dialog registry, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
hl_add_gtest(client_bars_tests
    PREFIX "ui."
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CClientPetBarsTest.cpp
    LIBS hl_ui hl_app_client Qt6::Test
    LABELS ui)
