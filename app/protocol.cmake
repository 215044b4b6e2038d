# hl_app_protocol: the "tumblekin://" URL-protocol commands and the client's host for them.
add_library(hl_app_protocol STATIC
    ${CMAKE_CURRENT_LIST_DIR}/protocol/ProtocolCommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol/CProtocolHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol/CProtocolInbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol/CClientProtocolHost.cpp
)
target_include_directories(hl_app_protocol PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_protocol PUBLIC hl_bus hl_app_core hl_app_net hl_app_frame hl_behaviour hl_platform)
# URL commands 21 and 22 write and upload the statistics log.
target_link_libraries(hl_app_protocol PUBLIC hl_app_walk)
