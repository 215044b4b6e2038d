# Tests of the URL-protocol commands: parsing, the inbox and the client's host for them.
hl_add_gtest(protocol_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolCommandTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CProtocolInboxTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CClientProtocolHostTest.cpp
    LIBS hl_app_protocol
    PREFIX "protocol."
    LABELS protocol)
