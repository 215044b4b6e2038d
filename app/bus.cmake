# hl_app_bus: the message bus with its handler base, and the small utilities shared across the client.
add_library(hl_app_bus STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/BaseAction.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CMessageSystem.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/AudioLibraryLogs.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/CConsole.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/CMouseCommand.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/DesktopEntry.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/DesktopWindows.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/IDesktopQuery.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/RectUtil.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/TextUtil.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/X11DesktopQuery.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/X11Session.cpp
)
target_include_directories(hl_app_bus PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_bus PUBLIC hl_platform hl::loki Threads::Threads PRIVATE PkgConfig::X11 ${CMAKE_DL_LIBS})
