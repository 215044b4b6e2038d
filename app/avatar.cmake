# hl_app_avatar: the avatar message handler (coat, accessory meshes, items, body-part clicks, care effects).
add_library(hl_app_avatar STATIC
    ${CMAKE_CURRENT_LIST_DIR}/actions/CAvatarAction.cpp
)
target_include_directories(hl_app_avatar PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_avatar PUBLIC hl_bus hl_app_input hl_presentation hl_behaviour OgreMain hl::loki)
