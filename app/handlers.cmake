# hl_app_handlers: the console, content-file, network and toy message handlers and the wearable-item registry.
add_library(hl_app_handlers STATIC
    ${CMAKE_CURRENT_LIST_DIR}/actions/CFileAction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CHelpAction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CItemRegistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CNetAction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CToyAction.cpp
)
target_include_directories(hl_app_handlers PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_handlers
    PUBLIC hl_bus hl_app_net hl_behaviour hl_platform hl_sound OgreMain hl::loki)
