# The client program, laid out in the install root's Binaries folder.
add_executable(Hearthling
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/RunApplication.cpp
)
target_link_libraries(Hearthling PRIVATE hl_app_client hl_platform_qt)
set_target_properties(Hearthling PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HL_BIN_DIR})

# scripts/run starts the client as Patchwarden would, with the launch marker.
file(STRINGS ${CMAKE_SOURCE_DIR}/platform/LaunchMarker.h HL_MARKER_LINE REGEX "kLaunchMarker = ")
string(REGEX MATCH "\\{[0-9A-F-]+\\}" HL_LAUNCH_MARKER "${HL_MARKER_LINE}")
file(WRITE ${HL_BIN_DIR}/launch-marker.txt "${HL_LAUNCH_MARKER}")
