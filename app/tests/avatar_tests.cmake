# Tests of the avatar handler and the body-part picker on the sample husky (HL_DIST_DIR/Content), on an engine
# root without render system; they skip while the content is not built.
hl_add_gtest(avatar_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CAvatarActionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BodyPartPickerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AvatarSceneFixture.cpp
    LIBS hl_app_avatar
    LABELS avatar
    PREFIX "avatar.")
