# kuvo_biblioteca(<folder> DEPS <targets...>): one static library per folder of src/, from the
# rule modules at the top of the folder (its ventana/ subfolder is window code, built by
# kuvo_ventana). Headers are included as "folder/file.h" from src/.
function(kuvo_biblioteca nombre)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVADAS" ${ARGN})
  file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(fuentes)
    add_library(kuvo_${nombre} STATIC ${fuentes})
    target_include_directories(kuvo_${nombre} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kuvo_${nombre} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVADAS})
  else()
    add_library(kuvo_${nombre} INTERFACE)
    target_include_directories(kuvo_${nombre} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kuvo_${nombre} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kuvo_pruebas(<folder> DEPS <targets...> [PROCESADORES n] [PANTALLA_PROPIA]): one GoogleTest
# program per folder of tests/, labelled with the folder; PROCESADORES is how many cores ctest
# counts for each test; PANTALLA_PROPIA runs each test on an X display of its own.
# The test command runs them all under Xvfb. (The discovery script splits list values, so each
# test gets a single label.)
function(kuvo_pruebas nombre)
  cmake_parse_arguments(ARG "PANTALLA_PROPIA" "PROCESADORES" "DEPS" ${ARGN})
  file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${nombre}/*.cpp)
  if(NOT fuentes)
    return()
  endif()
  add_executable(pruebas_${nombre} ${fuentes} ${PROJECT_SOURCE_DIR}/tests/soporte/sanitizador.cpp)
  target_compile_definitions(pruebas_${nombre} PRIVATE KUVO_DATOS_PRUEBA="${PROJECT_SOURCE_DIR}/tests/data"
                             KUVO_BINARIOS="${CMAKE_BINARY_DIR}")
  target_link_libraries(pruebas_${nombre} PRIVATE ${ARG_DEPS} kuvo_pruebas_comun GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_PANTALLA_PROPIA)
    set_target_properties(pruebas_${nombre} PROPERTIES CROSSCOMPILING_EMULATOR
                          ${PROJECT_SOURCE_DIR}/tests/soporte/pantalla_propia.sh)
  endif()
  if(NOT ARG_PROCESADORES)
    set(ARG_PROCESADORES 1)
  endif()
  gtest_discover_tests(pruebas_${nombre}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${nombre} TIMEOUT 300 PROCESSORS ${ARG_PROCESADORES})
endfunction()

# kuvo_ventana(DEPS <targets...>): the window floor as one library: the widget kit (src/ui) and
# every folder's ventana/ subfolder. The main window owns every feature class and each of them
# uses the main window, so they link as one unit above all rule libraries.
function(kuvo_ventana)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVADAS" ${ARGN})
  file(GLOB fuentes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/*/ventana/*.cpp)
  add_library(kuvo_ventana STATIC ${fuentes})
  target_include_directories(kuvo_ventana PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kuvo_ventana PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVADAS})
endfunction()
