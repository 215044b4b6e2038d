# Tests on the assembled client: the real Hearthling program started from a copy of the laid-out install
# root, driven through its window socket, URL commands, content scripts and signals (see AssembledClient.h).
# Each runs on an X display of its own and skips without one. A client waits on its display most of the time:
# counted as one processor, a client test on a two-core machine runs beside another test instead of waiting
# for both processors to be free.
pkg_check_modules(HL_ASSEMBLED_XTST REQUIRED IMPORTED_TARGET xtst)
hl_add_gtest(assembled_client_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingCloseTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingOutsideDoorsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingNamedEffectTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingParticleValuesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingContentHoldsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingParticleEditorTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingReconnectTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingScriptTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingStartupTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AssembledFaultsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingToyTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingBallGameTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingToyKindsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingDragonflyViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingSoakTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingToyLooksTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingToyTableTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingBathTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingShopTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingRopeBalloonTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingDialogsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingAboutClickTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingTaskTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingToyRulesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingCareTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingWebWindowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingWebHostTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingPetDrawingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingRopeCarryTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingLaunchTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingOnDemandContentTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HearthlingCrashTest.cpp
    LIBS hl_assembled_harness hl_app_settings PkgConfig::X11 PkgConfig::HL_ASSEMBLED_XTST
    LABELS assembled
    OWN_DISPLAY
    PREFIX "assembled.")
# The program, its plug-in and the generated content make up the install root the tests copy.
add_dependencies(assembled_client_tests Hearthling Plugin_QuorParticle hl_content Patchwarden PatchwardenWindows)
# The start through Patchwarden uses the content servers of Patchwarden's tests.
target_compile_definitions(assembled_client_tests PRIVATE
    HL_FTP_SERVER_SCRIPT="${CMAKE_SOURCE_DIR}/patchwarden/tests/ftp_server.py"
    HL_TRICKLE_FTP_SERVER_SCRIPT="${CMAKE_SOURCE_DIR}/patchwarden/tests/trickle_ftp_server.py")
# The close-ups of the toys for the documentation (scripts/toy-pictures).
hl_gtest_pictures(assembled_client_tests "HearthlingToyLooksTest.Pictures")
# The growth tests play hundreds of games; on a slow two-core machine they need more than the default.
hl_gtest_timeout(assembled_client_tests "DoNotMakeTheClientGrow" 900)
# The soak runs its commands and idles about two minutes (longer with HL_SOAK_MINUTES, run by hand).
hl_gtest_timeout(assembled_client_tests "HearthlingSoakTest" 900)
# The bubble games last as long as the pet's forty-odd walks to the bubble, some minutes each on a busy machine.
hl_gtest_timeout(assembled_client_tests "HearthlingRopeBalloonTest" 900)
# The ball game times its throw by the wall clock: beside another client on two cores its pet may not fetch in time.
hl_gtest_processors(assembled_client_tests "HearthlingBallGameTest" 2)
# The toy table flings its toys by the wall clock too.
hl_gtest_processors(assembled_client_tests "HearthlingToyTableTest" 2)
# The joins between the client's parts, each test on an X display of its own with a desktop (and a tray host
# where it needs one), so its clicks and pointer moves reach only its own client.
pkg_check_modules(HL_SEAMS_XTST REQUIRED IMPORTED_TARGET xtst)
hl_add_gtest(assembled_seams_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HearthlingSeamsTest.cpp
    LIBS hl_assembled_harness PkgConfig::X11 PkgConfig::HL_SEAMS_XTST Qt6::Gui
    LABELS assembled
    OWN_DISPLAY
    PREFIX "assembled.")
add_dependencies(assembled_seams_tests Hearthling Plugin_QuorParticle hl_content)
# The windows the user opens beside the always-on-top pet, each in the stacking order of a real window manager.
hl_add_gtest(assembled_windows_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HearthlingWindowsAbovePetTest.cpp
    LIBS hl_assembled_harness PkgConfig::X11 PkgConfig::HL_SEAMS_XTST Qt6::Gui
    LABELS assembled
    OWN_DISPLAY
    PREFIX "assembled.")
add_dependencies(assembled_windows_tests Hearthling Plugin_QuorParticle hl_content Renewhand)
# The tray's tooltip comes after the pointer rests on the icon: with other clients drawing on the same two
# processors it can fail to come at all, so the test has both to itself.
hl_gtest_processors(assembled_windows_tests "HearthlingLoggedInElsewhereTest" 2)
# The guide and the keys on the pet, played with the pointer and the keyboard on a desktop of its own.
hl_add_gtest(assembled_guide_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HearthlingGuideTest.cpp
    LIBS hl_assembled_harness PkgConfig::X11 PkgConfig::HL_SEAMS_XTST Qt6::Gui
    LABELS assembled
    OWN_DISPLAY
    PREFIX "assembled.")
add_dependencies(assembled_guide_tests Hearthling Plugin_QuorParticle hl_content)
target_compile_definitions(assembled_guide_tests PRIVATE
    HL_FIRST_STEPS_TASK="${CMAKE_SOURCE_DIR}/platform/tetherline/standin/tasks/first-steps.lua")
# The pet set down on another window's top and walking along it, on a desktop of its own.
hl_add_gtest(assembled_walk_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HearthlingWindowTopWalkTest.cpp
    LIBS hl_assembled_harness PkgConfig::X11 PkgConfig::HL_SEAMS_XTST Qt6::Gui
    LABELS assembled
    OWN_DISPLAY
    PREFIX "assembled.")
add_dependencies(assembled_walk_tests Hearthling Plugin_QuorParticle hl_content)
