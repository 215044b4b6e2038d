# hl_app_scene: the 3D application, the pet's transparent window and the modeless dialog order.
add_library(hl_app_scene STATIC
    ${CMAKE_CURRENT_LIST_DIR}/HLApplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources/CMemoryResourceStreams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CPetFrameDelta.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CPetFramePresenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CPetInputTranslator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CPetRenderTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CPetWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CPetWindowX11.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CRasteriserThreads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/CStartupCodeRelease.cpp
)
target_include_directories(hl_app_scene PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_scene PUBLIC OgreMain Qt6::Widgets hl_platform hl::loki PkgConfig::X11)
# The modeless dialogs the application makes after the pet's first frame and destroys at exit.
target_link_libraries(hl_app_scene PUBLIC hl_app_dialogs)
# The pet's part of the frame is read straight from the render texture's GL frame buffer.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
target_link_libraries(hl_app_scene PRIVATE OpenGL::GL OpenGL::GLX)
# The blender lives with the presentation, which is added after the application core.
target_link_libraries(hl_app_scene PUBLIC hl_presentation)
