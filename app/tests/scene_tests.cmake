# Tests of the 3D application and the pet window. The window tests run anywhere
# (QT_QPA_PLATFORM=offscreen); the application tests need an X display: run them under xvfb-run.
hl_add_gtest(scene_window_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CMemoryResourceStreamsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CPetFrameDeltaTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CPetInputTranslatorTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CPetWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CRasteriserThreadsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CStartupCodeReleaseTest.cpp
    LIBS hl_app_scene
    LABELS scene)

hl_add_gtest(scene_app_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HLApplicationTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CPetRenderTargetTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HLApplicationFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TestInstallRoot.cpp
            ${CMAKE_SOURCE_DIR}/presentation/tests/TestSkeletalMesh.cpp
    LIBS hl_app_scene PkgConfig::X11
    LABELS scene display
    DESKTOP)
target_compile_definitions(scene_app_tests PRIVATE HL_OGRE_PLUGIN_DIR="${HL_OGRE_PLUGIN_DIR}")

# One pet frame (render, read-back, paint) at each size preset; built, run by hand under xvfb-run.
hl_add_benchmark(PetFrameBenchmark
    SOURCES ${CMAKE_SOURCE_DIR}/app/bench/PetFrameBenchmark.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TestInstallRoot.cpp
            ${CMAKE_SOURCE_DIR}/presentation/tests/TestSkeletalMesh.cpp
    LIBS hl_app_scene)
if(TARGET PetFrameBenchmark)
    target_compile_definitions(PetFrameBenchmark PRIVATE HL_OGRE_PLUGIN_DIR="${HL_OGRE_PLUGIN_DIR}")
endif()
