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

# kuvo_codigo_de_prueba(): in the sanitizer builds, the test code, fakes, fuzz harnesses and
# benchmarks of the calling folder compile without optimisation. They keep every check of both
# sanitizers: a template or inline function of the program that they call has a copy in their
# objects too, and the linker may keep theirs for the whole program. Unoptimised, clang compiles
# these objects with both sanitizers in half the time GCC takes.
macro(kuvo_codigo_de_prueba)
  if(KUVO_SANITIZE OR KUVO_TSAN)
    add_compile_options(-O0)
  endif()
endmacro()

# The standard library headers that scripts/comprobar_aislados.sh precompiles for every file it
# parses (its ESTANDAR), in the same order.
set(KUVO_ESTANDAR_PRECOMPILADO <algorithm> <atomic> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <string> <string_view> <vector>)

# kuvo_estandar_precompilado(<target> [REUSE_FROM <target>]): in clang's sanitizer build, the
# standard library headers that the one-file-at-a-time parse (scripts/comprobar_aislados.sh)
# gives every file come precompiled to a program whose sources are compiled one by one (fuzz
# harnesses, benchmarks), where they were most of each file's compile. As in that parse, a
# missing include of one of them goes unseen there; the Release build compiles these files
# without it.
function(kuvo_estandar_precompilado destino)
  cmake_parse_arguments(ARG "" "REUSE_FROM" "" ${ARGN})
  if(NOT KUVO_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(ARG_REUSE_FROM)
    target_precompile_headers(${destino} REUSE_FROM ${ARG_REUSE_FROM})
  else()
    target_precompile_headers(${destino} PRIVATE ${KUVO_ESTANDAR_PRECOMPILADO})
  endif()
endfunction()

# kuvo_aparte_del_lote(<files...>): a test file that opens a whole namespace of the program
# for its tables (`using namespace x;` at file level) would open it for the files after it in
# its batch too, so it compiles on its own.
function(kuvo_aparte_del_lote)
  if(NOT KUVO_LOTES)
    return()
  endif()
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} abre REGEX "^using namespace [a-z_]+;")
    if(abre)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kuvo_pruebas(<folder> DEPS <targets...> [PROCESADORES n] [PANTALLA_PROPIA] [PRECOMPILADO_PROPIO]):
# one GoogleTest program per folder of tests/, labelled with the folder; PROCESADORES is how many
# cores ctest counts for each test; PANTALLA_PROPIA runs each test on an X display of its own
# (PRECOMPILADO_PROPIO below). ctest runs each suite as one test, in one process
# (cmake/pruebas_por_suite.cmake). The test command runs them all under Xvfb.
function(kuvo_pruebas nombre)
  cmake_parse_arguments(ARG "PANTALLA_PROPIA;PRECOMPILADO_PROPIO" "PROCESADORES" "DEPS" ${ARGN})
  file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${nombre}/*.cpp)
  if(NOT fuentes)
    return()
  endif()
  kuvo_aparte_del_lote(${fuentes})
  add_executable(pruebas_${nombre} ${fuentes} ${PROJECT_SOURCE_DIR}/tests/soporte/sanitizador.cpp
                 ${PROJECT_SOURCE_DIR}/tests/soporte/vigia_salida.cpp)
  target_compile_definitions(pruebas_${nombre} PRIVATE KUVO_DATOS_PRUEBA="${PROJECT_SOURCE_DIR}/tests/data"
                             KUVO_BINARIOS="${CMAKE_BINARY_DIR}")
  target_link_libraries(pruebas_${nombre} PRIVATE ${ARG_DEPS} kuvo_pruebas_comun GTest::gtest GTest::gmock GTest::gtest_main)
  if(KUVO_PCH)
    # The standard library, the JSON library and GoogleTest are parsed once per test program
    # instead of once per batch: the headers scripts/comprobar_aislados.sh precompiles for a test
    # file, so the first file of a batch, which it does not parse again, is held to the same.
    # One copy, made by the first test program, serves them all; PRECOMPILADO_PROPIO makes one
    # for a program whose libraries change how the headers compile (-pthread).
    get_property(primero GLOBAL PROPERTY KUVO_PRUEBAS_PRECOMPILADAS)
    if(primero AND NOT ARG_PRECOMPILADO_PROPIO)
      target_precompile_headers(pruebas_${nombre} REUSE_FROM ${primero})
    else()
      target_precompile_headers(pruebas_${nombre} PRIVATE ${KUVO_ESTANDAR_PRECOMPILADO} <nlohmann/json.hpp> <gtest/gtest.h>)
      if(NOT ARG_PRECOMPILADO_PROPIO)
        set_property(GLOBAL PROPERTY KUVO_PRUEBAS_PRECOMPILADAS pruebas_${nombre})
      endif()
    endif()
  endif()
  if(NOT ARG_PROCESADORES)
    set(ARG_PROCESADORES 1)
  endif()
  set(emulador "")
  if(ARG_PANTALLA_PROPIA)
    set(emulador ${PROJECT_SOURCE_DIR}/tests/soporte/pantalla_propia.sh)
  endif()
  set(incluir ${CMAKE_CURRENT_BINARY_DIR}/pruebas_${nombre}_suites.cmake)
  file(GENERATE OUTPUT ${incluir} CONTENT
"set(PROGRAMA \"$<TARGET_FILE:pruebas_${nombre}>\")
set(EMULADOR \"${emulador}\")
set(ETIQUETA ${nombre})
set(PROCESADORES ${ARG_PROCESADORES})
set(DIRECTORIO \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/pruebas_por_suite.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${incluir})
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

# Generated assets go under KUVO_GENERADOS, laid out as the program folder (assets/escenas,
# assets/fuentes, skins, ...). The program run from this build reads there first, then the
# source tree's committed assets/; the install puts both under <prefix>/share/kuvotv.
set(KUVO_GENERADOS ${PROJECT_BINARY_DIR})

# The picture engine's module (src/imagen) is built into KUVO_MOTOR_CARPETA, as it is installed
# beside the program, and every program of the build looks there; the generators of a
# sanitized or slow build look in KUVO_MOTOR_CARPETA_GEN, for their own copy.
set(KUVO_MOTOR_CARPETA ${PROJECT_BINARY_DIR}/lib/kuvotv)
set(KUVO_MOTOR_CARPETA_GEN ${PROJECT_BINARY_DIR}/generadores/lib)
set(CMAKE_BUILD_RPATH ${KUVO_MOTOR_CARPETA})

# Whether the build's own code is slow or instrumented: then generators get copies of the rule
# libraries compiled for them.
if(KUVO_SANITIZE OR KUVO_TSAN OR KUVO_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(KUVO_GENERADOR_APARTE ON)
else()
  set(KUVO_GENERADOR_APARTE OFF)
endif()

function(_kuvo_sin_sanitizar destino)
  # After the build's own options on the command line, so these win.
  target_compile_options(${destino} PRIVATE -fno-sanitize=all -O2 -g0)
  target_link_options(${destino} PRIVATE -fno-sanitize=all)
endfunction()

# kuvo_<lib>_gen: the same library, compiled without sanitizers and optimised, with its kuvo_
# dependencies taken the same way. Made once, on first use.
function(_kuvo_biblioteca_gen lib salida)
  set(gen ${lib}_gen)
  if(NOT TARGET ${gen})
    get_target_property(tipo ${lib} TYPE)
    if(tipo STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${lib} LINK_LIBRARIES)
    endif()
    set(deps_gen)
    foreach(d IN LISTS deps)
      if(d MATCHES "^kuvo_" AND TARGET ${d})
        _kuvo_biblioteca_gen(${d} dg)
        list(APPEND deps_gen ${dg})
      elseif(d)
        list(APPEND deps_gen ${d})
      endif()
    endforeach()
    if(tipo STREQUAL "INTERFACE_LIBRARY")
      add_library(${gen} INTERFACE)
      target_include_directories(${gen} INTERFACE ${PROJECT_SOURCE_DIR}/src)
      target_link_libraries(${gen} INTERFACE ${deps_gen})
    else()
      get_target_property(fuentes ${lib} SOURCES)
      get_target_property(definiciones ${lib} COMPILE_DEFINITIONS)
      get_target_property(carpeta ${lib} SOURCE_DIR)
      list(TRANSFORM fuentes PREPEND ${carpeta}/ REGEX "^[^/]")
      add_library(${gen} STATIC EXCLUDE_FROM_ALL ${fuentes})
      get_target_property(lotes ${lib} UNITY_BUILD)
      set_target_properties(${gen} PROPERTIES UNITY_BUILD "${lotes}")
      target_include_directories(${gen} PUBLIC ${PROJECT_SOURCE_DIR}/src)
      if(definiciones)
        target_compile_definitions(${gen} PRIVATE ${definiciones})
      endif()
      target_link_libraries(${gen} PUBLIC ${deps_gen})
      _kuvo_sin_sanitizar(${gen})
    endif()
  endif()
  set(${salida} ${gen} PARENT_SCOPE)
endfunction()

# kuvo_generador(<name> SOURCES <files...> [BIBLIOTECAS <kuvo_ libs...>] [PRIVADAS <other libs...>]
#                ARGS <args...> (ESTAMPA <file> | SALIDAS <files...>) [DEPENDS <files...>]
#                [COMMENT <text>])
# A program that makes assets at build time, and the step that runs it. It is built without
# sanitizers and optimised whatever the build's type (under AddressSanitizer at -O0 the
# drawing took minutes); the kuvo_ libraries it names are compiled again for it that way. It
# runs again only when the program changes (its sources or those libraries) or a DEPENDS file
# does: SALIDAS names the files it writes, or ESTAMPA a file touched after a run that writes
# many. ARGS may hold generator expressions; write results under ${KUVO_GENERADOS}. The target
# `recursos` (part of `all`) runs every generator. For example:
#   kuvo_generador(generar_escenas SOURCES generador/generar_escenas.cpp escenas_tabla.cpp
#                  BIBLIOTECAS kuvo_imagen PRIVADAS PkgConfig::VIPS
#                  ARGS ${KUVO_GENERADOS}/assets/escenas ESTAMPA escenas.hechas)
function(kuvo_generador nombre)
  cmake_parse_arguments(ARG "" "ESTAMPA;COMMENT" "SOURCES;BIBLIOTECAS;PRIVADAS;ARGS;SALIDAS;DEPENDS" ${ARGN})
  add_executable(${nombre} ${ARG_SOURCES})
  set(libs)
  foreach(l IN LISTS ARG_BIBLIOTECAS)
    if(KUVO_GENERADOR_APARTE)
      _kuvo_biblioteca_gen(${l} lg)
      list(APPEND libs ${lg})
    else()
      list(APPEND libs ${l})
    endif()
  endforeach()
  target_link_libraries(${nombre} PRIVATE ${libs} ${ARG_PRIVADAS})
  target_include_directories(${nombre} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(KUVO_GENERADOR_APARTE)
    _kuvo_sin_sanitizar(${nombre})
    set_target_properties(${nombre} PROPERTIES BUILD_RPATH ${KUVO_MOTOR_CARPETA_GEN})
    add_dependencies(${nombre} kuvo_imagen_vips_gen)
  endif()
  set(salidas ${ARG_SALIDAS})
  set(tocar)
  if(ARG_ESTAMPA)
    cmake_path(ABSOLUTE_PATH ARG_ESTAMPA BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} OUTPUT_VARIABLE estampa)
    list(APPEND salidas ${estampa})
    set(tocar COMMAND ${CMAKE_COMMAND} -E touch ${estampa})
  endif()
  if(NOT salidas)
    message(FATAL_ERROR "kuvo_generador(${nombre}): falta SALIDAS o ESTAMPA")
  endif()
  if(NOT ARG_COMMENT)
    set(ARG_COMMENT "Corriendo ${nombre}")
  endif()
  add_custom_command(OUTPUT ${salidas}
                     COMMAND $<TARGET_FILE:${nombre}> ${ARG_ARGS}
                     ${tocar}
                     DEPENDS ${nombre} ${ARG_DEPENDS}
                     COMMENT "${ARG_COMMENT}"
                     VERBATIM)
  add_custom_target(${nombre}_corrido DEPENDS ${salidas})
  if(NOT TARGET recursos)
    add_custom_target(recursos ALL)
  endif()
  add_dependencies(recursos ${nombre}_corrido)
endfunction()
