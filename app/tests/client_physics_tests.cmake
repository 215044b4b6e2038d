# The physics world inside the assembled client: set up by the client's hooks, stepped by the engine's frame
# loop, released before the engine. Needs an X display (run under xvfb-run).
hl_add_gtest(client_physics_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientPhysicsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HLApplicationFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TestInstallRoot.cpp
            ${CMAKE_SOURCE_DIR}/presentation/tests/TestSkeletalMesh.cpp
    LIBS hl_app_client hl_app_scene PkgConfig::X11
    LABELS scene display
    DESKTOP)
target_compile_definitions(client_physics_tests PRIVATE HL_OGRE_PLUGIN_DIR="${HL_OGRE_PLUGIN_DIR}")
