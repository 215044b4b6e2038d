# hl_app_input: the pet window's mouse and keys, the desktop edges, setting the pet down on window tops,
# and the interactive message handler with its jump links and sound control.
add_library(hl_app_input STATIC
    ${CMAKE_CURRENT_LIST_DIR}/input/CPetInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input/CQtPetInputUi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input/CWindowTopSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input/PetFootPositions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input/X11WindowStateQuery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CBusDownloadGate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CInteractiveAction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/CLocalDownloadGate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions/JumpUrl.cpp
)
target_include_directories(hl_app_input PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_input
    PUBLIC hl_bus hl_app_core hl_platform hl_platform_desktop hl_sound hl::loki
    PRIVATE PkgConfig::X11 Qt6::Widgets)
