# hl_app_walk: the pet's walk along another window's top edge, and the statistics log that URL commands
# write to and upload through the content updater.
add_library(hl_app_walk STATIC
    ${CMAKE_CURRENT_LIST_DIR}/walk/CStatisticSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/walk/CWindowTopMove.cpp
    ${CMAKE_CURRENT_LIST_DIR}/walk/CWindowTopWalkService.cpp
)
target_include_directories(hl_app_walk PUBLIC ${CMAKE_SOURCE_DIR})
# The feet positions come with the pet window's input; the log upload goes to the content-file handler.
target_link_libraries(hl_app_walk PUBLIC hl_app_input hl_app_handlers hl_bus hl_platform OgreMain hl::loki)
