# hl_app_frame: the frame listener that drives every frame, the pet window's watches (moves, hover, session end)
# and the full-screen watch.
add_library(hl_app_frame STATIC
    ${CMAKE_CURRENT_LIST_DIR}/frame/CBlendMaskService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/CBlenderAnimation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/CFullScreenDetector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/CPetWindowWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/CQtPetWindowHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/CSessionEndWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/CX11FullScreenQuery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/HLFrameListener.cpp
)
target_include_directories(hl_app_frame PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_frame
    PUBLIC OgreMain hl_bus hl_app_core hl_platform hl::loki
    PRIVATE hl_platform_desktop Qt6::Widgets PkgConfig::X11)
# The blender and the 3D widgets live with the presentation; the pet window's mouse and keys with the input.
target_link_libraries(hl_app_frame PUBLIC hl_presentation hl_app_input)
# The skeleton chain controller takes its frame event among the timed services.
target_link_libraries(hl_app_frame PRIVATE hl_presentation_ik)
