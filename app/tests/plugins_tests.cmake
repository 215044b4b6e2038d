# Tests of the plug-in loader, its frame calls and the message proxy, with small plug-in libraries built here
# only: the delivered system ships no plug-in, so these stay out of the install root.
set(HL_PLUGIN_FIXTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/plugin_fixture)
function(hl_plugin_fixture target output source)
    add_library(${target} MODULE ${source})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ${ARGN})
    # Hidden symbols but the factory, and no unique symbols, which would keep the library from unloading.
    target_compile_options(${target} PRIVATE -fvisibility=hidden -fno-gnu-unique)
    if(HL_ASAN)
        # The sanitizer's dynamic type check would need the host's type information, which a program does not
        # export to the libraries it loads: the plug-in would not load at all.
        target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
    endif()
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output} SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${HL_PLUGIN_FIXTURE_DIR})
endfunction()
hl_plugin_fixture(hl_plugin_fixture_alpha alpha ${CMAKE_CURRENT_SOURCE_DIR}/plugin_fixture/SamplePlugin.cpp
    SAMPLE_PLUGIN_NAME="alpha")
hl_plugin_fixture(hl_plugin_fixture_beta beta ${CMAKE_CURRENT_SOURCE_DIR}/plugin_fixture/SamplePlugin.cpp
    SAMPLE_PLUGIN_NAME="beta")
hl_plugin_fixture(hl_plugin_fixture_nofactory nofactory
    ${CMAKE_CURRENT_SOURCE_DIR}/plugin_fixture/NoFactoryPlugin.cpp)

hl_add_gtest(plugins_tests
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/CDLLMgrTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/CMessageProxyTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/CPluginHostTest.cpp
    LIBS hl_app_plugins hl_bus
    LABELS plugins
    PREFIX "plugins."
)
target_compile_definitions(plugins_tests PRIVATE HL_PLUGIN_FIXTURE_DIR="${HL_PLUGIN_FIXTURE_DIR}")
add_dependencies(plugins_tests hl_plugin_fixture_alpha hl_plugin_fixture_beta hl_plugin_fixture_nofactory)
