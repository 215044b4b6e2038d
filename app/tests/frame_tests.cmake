# Tests of the frame loop and the 3D widgets. frame_tests run anywhere; frame_display_tests need an X display
# (run them under xvfb-run) and skip themselves without one.
hl_add_gtest(frame_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HLFrameListenerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CFullScreenDetectorTest.cpp
    LIBS hl_app_frame
    LABELS frame)

# The display tests borrow the 3D application's test fixture (an install root with a small pet, openbox).
set(frame_fixture_sources
    ${CMAKE_CURRENT_LIST_DIR}/HLApplicationFixture.cpp
    ${CMAKE_SOURCE_DIR}/presentation/tests/TestSkeletalMesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestInstallRoot.cpp)
hl_add_gtest(frame_display_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CPetWidgetTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CQtPetWindowHostTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CX11FullScreenQueryTest.cpp
            ${frame_fixture_sources}
    LIBS hl_app_frame hl_app_scene Qt6::Widgets PkgConfig::X11
    LABELS frame display
    DESKTOP)
target_compile_definitions(frame_display_tests PRIVATE HL_OGRE_PLUGIN_DIR="${HL_OGRE_PLUGIN_DIR}")
