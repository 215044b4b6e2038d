# hl_app_plugins: the plug-in libraries of the install root's "plugin" folder, their frame calls and their
# message proxy onto the bus.
add_library(hl_app_plugins STATIC
    ${CMAKE_CURRENT_LIST_DIR}/plugins/CDLLMgr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugins/CMessageProxy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugins/CPluginHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugins/CPluginUIMgr.cpp
)
target_include_directories(hl_app_plugins PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hl_app_plugins PUBLIC hl_bus hl_platform PRIVATE OgreMain ${CMAKE_DL_LIBS})
