# Included by ctest before it lists the tests (see kuvo_pruebas): one ctest test per suite of a
# test program, named by its label and filter ("texto/Json.*"; two programs may hold suites of
# one name). Starting a test program under the sanitizers costs more than most of its cases (a
# window test's display, and the leak check at its end, took a third of its time), so each
# suite's cases share one process, one after another.
# Reads PROGRAMA (the test program), EMULADOR (what runs it, or empty: the window tests' own
# display), ETIQUETA (its label), PROCESADORES and DIRECTORIO (where its tests run).
if(NOT EXISTS "${PROGRAMA}")
  get_filename_component(nombre "${PROGRAMA}" NAME)
  add_test("${nombre}_SIN_CONSTRUIR" "${nombre}_SIN_CONSTRUIR")
  return()
endif()
execute_process(COMMAND "${PROGRAMA}" --gtest_list_tests WORKING_DIRECTORY "${DIRECTORIO}" TIMEOUT 60
                OUTPUT_VARIABLE lista ERROR_VARIABLE errores RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "${PROGRAMA} --gtest_list_tests: ${r}\n${lista}${errores}")
endif()
string(REPLACE "\n" ";" lineas "${lista}")
# Each suite is costed by its count of cases, so that ctest starts the longest first and none of
# them is left running alone at the end.
set(suite "")
macro(_cerrar_suite)
  if(suite AND casos GREATER 0)
    add_test("${ETIQUETA}/${suite}" ${EMULADOR} "${PROGRAMA}" "--gtest_filter=${suite}")
    # A limit for the suite (the slowest take minutes on two loaded cores); each case has its
    # own, set by the test programs' case watcher (tests/soporte/vigia_salida.cpp).
    set_tests_properties("${ETIQUETA}/${suite}" PROPERTIES WORKING_DIRECTORY "${DIRECTORIO}" LABELS "${ETIQUETA}"
                         TIMEOUT 1200 PROCESSORS "${PROCESADORES}" COST "${casos}")
  endif()
  set(suite "")
endmacro()
foreach(linea IN LISTS lineas)
  # A suite's line starts at the margin and ends in a dot (then, for a typed suite, a comment);
  # its cases are indented under it. A suite turned off runs only when asked for.
  if(linea MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(nueva "${CMAKE_MATCH_1}.*")
    _cerrar_suite()
    if(NOT linea MATCHES "^(.*/)?DISABLED_")
      set(suite "${nueva}")
      set(casos 0)
    endif()
  elseif(suite AND linea MATCHES "^  [^ ]" AND NOT linea MATCHES "^  DISABLED_")
    math(EXPR casos "${casos} + 1")
  endif()
endforeach()
_cerrar_suite()
