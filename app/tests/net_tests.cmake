# Tests of the pet records with their script view and of the tray's choice of icons. Every test name starts
# with "net.".
hl_add_gtest(net_tests
    PREFIX "net."
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/PetDogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NetTrayChoiceTest.cpp
    LIBS hl_app_net tetherline_standin
    LABELS net)
hl_uses_luabind(net_tests)

