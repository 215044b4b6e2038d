# hl_app_menu: the menu commands of the pet's menus and the tray menu.
add_library(hl_app_menu STATIC
    ${CMAKE_CURRENT_LIST_DIR}/menu/CMenuCommandDispatcher.cpp
)
target_include_directories(hl_app_menu PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_menu PUBLIC hl_bus hl_app_core)
