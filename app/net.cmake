# hl_app_net: the network client over the pet network library, the pet records and their script view.
add_library(hl_app_net STATIC
    ${CMAKE_CURRENT_LIST_DIR}/net/CNetImpl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/NetScriptCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/NetTrayChoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/PetRecordBindings.cpp
)
target_include_directories(hl_app_net PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_net PUBLIC tetherline hl_app_core hl_bus hl_platform hl::luabind hl::loki)
hl_uses_luabind(hl_app_net)
