# Every outside library the project uses, found once here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS serialization graph)
find_package(OGRE 1.12 REQUIRED CONFIG PATHS /usr/lib/x86_64-linux-gnu/OGRE/cmake)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
find_package(Qt6 QUIET COMPONENTS WebEngineWidgets)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
pkg_check_modules(LUA52 REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

# luabind is built by Debian against Lua 5.2.
pkg_check_modules(LUABIND REQUIRED IMPORTED_TARGET luabind)
add_library(hl::luabind INTERFACE IMPORTED)
target_link_libraries(hl::luabind INTERFACE PkgConfig::LUABIND PkgConfig::LUA52)
target_compile_definitions(hl::luabind INTERFACE LUABIND_DYNAMIC_LINK LUABIND_USE_CXX11)
# luabind's headers include <boost/bind.hpp>, which notes in every file that its placeholders in the global
# namespace are deprecated; defined, they stay as they are and the note is left out.
target_compile_definitions(hl::luabind INTERFACE BOOST_BIND_GLOBAL_PLACEHOLDERS)
# luabind builds its objects in Lua userdata, which Lua aligns to 8 bytes where the objects ask for 16, and the
# sanitizer build's alignment check reports that inside luabind's own headers. The targets that instantiate
# luabind's templates let that one check carry on, so that scripts/ubsan.supp can name luabind's headers; every
# other report still stops the test (halt_on_error).
function(hl_uses_luabind target)
    if(HL_ASAN)
        target_compile_options(${target} PRIVATE -fsanitize-recover=alignment)
    endif()
endfunction()

# Loki is header-mostly; SingletonHolder needs its small library.
find_library(LOKI_LIBRARY NAMES loki PATHS /usr/lib)
add_library(hl::loki INTERFACE IMPORTED)
if(LOKI_LIBRARY)
    target_link_libraries(hl::loki INTERFACE ${LOKI_LIBRARY})
endif()

set(HL_OGRE_PLUGIN_DIR ${OGRE_PLUGIN_DIR})
if(NOT HL_OGRE_PLUGIN_DIR)
    set(HL_OGRE_PLUGIN_DIR /usr/lib/x86_64-linux-gnu/OGRE)
endif()

# hl_precompile(<target> <ogre|qt|boost>...): precompiled headers for the heavy libraries a target uses.
function(hl_precompile target)
    set(headers)
    foreach(kind ${ARGN})
        if(kind STREQUAL "ogre")
            list(APPEND headers <Ogre.h>)
        elseif(kind STREQUAL "qt")
            list(APPEND headers <QtWidgets/QtWidgets>)
        elseif(kind STREQUAL "boost")
            list(APPEND headers <boost/property_tree/ptree.hpp> <boost/graph/adjacency_list.hpp>)
        endif()
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
