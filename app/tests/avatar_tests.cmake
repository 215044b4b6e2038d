# Tests of the avatar handler and the body-part picker on the sample husky (HL_DIST_DIR/Content), on an engine
# root without render system; they skip while the content is not built.
hl_add_gtest(avatar_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CAvatarActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BodyPartPickerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AvatarSceneFixture.cpp
    LIBS hl_app_avatar
    LABELS avatar
    PREFIX "avatar.")

# The avatar handler playing the care widget's effects: the care widget's scene on the GL render system in a
# hidden window, so they need a display (Xvfb).
hl_add_gtest(avatar_care_tests PREFIX "care."
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CAvatarActionCareTest.cpp
            ${CMAKE_SOURCE_DIR}/care/tests/CareSceneFixture.cpp
    LIBS hl_care hl_app_avatar
    LABELS display)
target_compile_definitions(avatar_care_tests PRIVATE
    HL_OGRE_PLUGIN_DIR="${HL_OGRE_PLUGIN_DIR}"
    HL_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}"
    HL_BIN_DIR_DEFAULT="${HL_BIN_DIR}")
