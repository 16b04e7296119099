# The installer: a self-extracting archive (CPack STGZ) whose shell header is ours
# (cmake/instalador.sh.in), built by the target `paquete` into <build>/paquete/.
# KUVO_VERSION_PAQUETE names the version it installs.
set(KUVO_VERSION_PAQUETE "${PROJECT_VERSION}" CACHE STRING "Version of the installer made by the target paquete")
set(CPACK_GENERATOR STGZ)
set(CPACK_PACKAGE_NAME KuvoTV)
set(CPACK_PACKAGE_VENDOR "Kuvo TV")
set(CPACK_PACKAGE_VERSION ${KUVO_VERSION_PAQUETE})
set(CPACK_PACKAGE_FILE_NAME "KuvoTV-Setup-${KUVO_VERSION_PAQUETE}")
set(CPACK_STGZ_HEADER_FILE ${CMAKE_CURRENT_LIST_DIR}/instalador.sh.in)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/paquete)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
add_custom_target(paquete
                  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                  DEPENDS kuvotv
                  COMMENT "Instalador de Kuvo TV ${KUVO_VERSION_PAQUETE}"
                  USES_TERMINAL)
# The installer of the update test's newer copy (target kuvotv_siguiente): the same tree with
# that copy's executable in place of the program's.
if(KUVO_TESTS)
  file(WRITE ${CMAKE_BINARY_DIR}/CPackConfigSiguiente.cmake
       "include(\"${CMAKE_BINARY_DIR}/CPackConfig.cmake\")\n"
       "set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/;"
       "${CMAKE_BINARY_DIR};${PROJECT_NAME};siguiente;/\")\n"
       "set(CPACK_PACKAGE_VERSION \"${KUVO_VERSION_SIGUIENTE}\")\n"
       "set(CPACK_PACKAGE_FILE_NAME \"KuvoTV-Setup-${KUVO_VERSION_SIGUIENTE}\")\n")
endif()
