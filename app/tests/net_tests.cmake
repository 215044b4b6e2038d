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
