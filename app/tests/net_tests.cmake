# Tests of the network client, the pet records and the network library against the stand-in server; the
# session tests drive the client through the real frame listener. Every test name starts with "net.".
hl_add_gtest(net_tests
    PREFIX "net."
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/PetDogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NetTrayChoiceTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CNetImplTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CNetImplFaultTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CLoginThreadTest.cpp
    LIBS hl_app_net hl_app_client tetherline_standin
    LABELS net)
hl_uses_luabind(net_tests)

# The login dialog with the client's login thread against the stand-in pet server, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
hl_add_gtest(login_dialog_tests
    PREFIX "ui."
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CLoginDlgTest.cpp
    LIBS hl_ui hl_app_client tetherline_standin Qt6::Test
    LABELS ui)
