# Tests of the URL-protocol commands: parsing, the action table, the refusals, delivery through the pet window.
hl_add_gtest(protocol_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolCommandTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CProtocolHandlerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CProtocolInboxTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CClientProtocolHostTest.cpp
    LIBS hl_app_protocol hl_app_client
    PREFIX "protocol."
    LABELS protocol)
