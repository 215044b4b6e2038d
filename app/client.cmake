# hl_app_client: joins the subsystems to the 3D application (frame listener services, window messages).
add_library(hl_app_client STATIC
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientBrowsers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientDialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientGuideWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientInteractiveUi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientPetBars.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientPetInputUi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CClientWiring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CDogWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CFrameUi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CGuideHighlightFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CInteractivePet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CInteractiveUi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CLoginThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CMainWindowMessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CNetClientHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CNetFrameLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CPetQuestion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CPetWindowProcedure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CPhysicsClientLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CToyRegistryLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CToyWindowsLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/CGamePadLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/PrettyDogFramePet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/X11ScriptDesktop.cpp
)
target_include_directories(hl_app_client PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_client PUBLIC hl_app_scene hl_app_frame hl_app_core hl_platform hl_platform_desktop Qt6::Widgets PRIVATE PkgConfig::X11)
hl_uses_luabind(hl_app_client)
# The network client and, for its script calls, the pet and its script host.
target_link_libraries(hl_app_client PUBLIC hl_app_net hl_behaviour)
# The console, content-file, network and toy handlers and the item registry, registered on the bus.
target_link_libraries(hl_app_client PUBLIC hl_app_handlers)
# The URL-protocol commands reach the pet window's procedure.
target_link_libraries(hl_app_client PUBLIC hl_app_protocol)
# The avatar handler and the body-part picker, registered first on the bus.
target_link_libraries(hl_app_client PUBLIC hl_app_avatar)
# The plug-in libraries and their frame calls.
target_link_libraries(hl_app_client PUBLIC hl_app_plugins)
# The window-top walk among the frame services, and the statistics log.
target_link_libraries(hl_app_client PUBLIC hl_app_walk)
# The care-effect widget, created among the 3D widgets and handed to the avatar handler.
target_link_libraries(hl_app_client PUBLIC hl_care)
# The particle editors, created with the other modeless dialogs.
target_link_libraries(hl_app_client PUBLIC hl_particleeditor)
# The physics world of the toys, stepped by its own frame listener and fed the pet window's messages.
target_link_libraries(hl_app_client PUBLIC hl_physics)
# The skinned dialogs: login, settings, exit, about, message box and login notice.
target_link_libraries(hl_app_client PUBLIC hl_ui)
# The toys: their registry replaces the toy handler's do-nothing one and runs in the frame loop.
target_link_libraries(hl_app_client PUBLIC hl_physics_toys)
# The toy console, the toy cover and the game pad the toys show.
target_link_libraries(hl_app_client PUBLIC hl_ui_toys)
# The menu commands, the pet's menus and the tray icon.
target_link_libraries(hl_app_client PUBLIC hl_app_menu hl_ui_menu hl_ui_tray)
# The user guide and its task system, fed by the network client and stepped by the frame loop.
target_link_libraries(hl_app_client PUBLIC hl_ui_guide)
# The guide's windows: the ask bubble and the shaped message above the pet.
target_link_libraries(hl_app_client PUBLIC hl_ui_guidewin)
# The main menu and tip windows (the web engine itself is a module loaded with the first page).
target_link_libraries(hl_app_client PUBLIC hl_ui_browser)
# The status card, the shortcut bar and the bath's tool bar.
target_link_libraries(hl_app_client PUBLIC hl_ui_status hl_ui_shortcut hl_ui_bath)
