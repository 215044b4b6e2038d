# hl_app_core: settings, system services and the process entry of the client.
add_library(hl_app_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/settings/UserAccent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/CommandLineSwitches.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/CSystemSetting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/CSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/CrashText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/CrashMaps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/CrashEnvironment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/CrashReportWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/CrashSignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/CrashReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entry/EntryPoint.cpp
)
target_include_directories(hl_app_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_core PUBLIC hl_bus hl_platform hl::loki Boost::headers PkgConfig::X11)
target_compile_definitions(hl_app_core PRIVATE
    HL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} HL_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    HL_VERSION_BUILD=${PROJECT_VERSION_PATCH} HL_VERSION_REVISION=${PROJECT_VERSION_TWEAK})
