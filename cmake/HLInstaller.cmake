# The installer Renewhand fetches: a self-extracting shell archive of the install root laid out under
# build/dist, which unpacks over a user's install root ("--prefix=<root>", the current folder by default).
# Built on request only:  cmake --build build --target installer
# It leaves out what belongs to the user's own install: settings, the chosen server, downloads, logs, dumps.
set(HL_INSTALLER_FILE ${CMAKE_BINARY_DIR}/installer/HearthlingSetup-${PROJECT_VERSION}.sh)
add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -DHL_DIST_DIR=${HL_DIST_DIR} -DHL_INSTALLER_FILE=${HL_INSTALLER_FILE}
            -DHL_INSTALLER_HEADER=${CMAKE_SOURCE_DIR}/cmake/InstallerHeader.sh
            -P ${CMAKE_SOURCE_DIR}/cmake/MakeInstaller.cmake
    COMMENT "Packing the install root into ${HL_INSTALLER_FILE}"
    VERBATIM)
add_dependencies(installer Hearthling Renewhand Plugin_QuorParticle tumblekin-url hl_content)
# Patchwarden's folder comes before this one, so its target is known here once it is built at all.
if(TARGET Patchwarden)
    add_dependencies(installer Patchwarden)
endif()
