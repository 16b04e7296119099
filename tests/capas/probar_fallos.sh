#!/bin/sh
# The failure check against small trees: each sound way of handling a failure passes, and each
# silent one fails. Usage: probar_fallos.sh <comprobar_fallos.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name> <text> [file]: a project whose one window file (src/ui/a.cpp unless given) holds
# the text.
arbol() {
  archivo=$tmp/$1/src/${3:-ui/a.cpp}
  mkdir -p "$(dirname "$archivo")"
  printf '%s\n' "$2" >"$archivo"
  echo "$tmp/$1"
}

espera 0 "cada forma que cuenta el fallo o dice por que nada se pierde" "$(arbol sano 'void f() {
  try { g(); } catch (...) { app_.log_exc(); }
  try { g(); } catch (...) { app::log_error_lim("g", app::detalle_excepcion()); }
  try { g(); } catch (...) {
    // A picture that does not decode is remembered as failed.
  }
  try { g(); } catch (...) { x = 0; /* the default is what a missing file gives */ }
  try { g(); } catch (...) { limpiar(); throw; }
  try { g(); } catch (...) { pr->set_exception(std::current_exception()); }
  try { g(); } catch (...) { app_.estado("No se pudo."); }
  try { g(); } catch (const std::exception&) { x = 0; }
  const auto w = tk::llamar_si_vive({"focus"});
  try { w = tk::llamar({"focus"}).str(); } catch (const tk::Error&) { app_.log_exc(); }
  try { _al_frente(tk::llamar({"focus"}).str()); } catch (const tk::Error&) {}
  try {
    tk::llamar({"a"});
    tk::llamar({"b"});
  } catch (const tk::Error&) {}
  const char* t = "catch (...) { x = 0; }";
}
// } catch (...) { x = 0; }')"

espera 0 "un archivo fuera de la ventana" "$(arbol regla 'void f() { try { g(); } catch (...) { x = 0; } }' catalogo/a.cpp)"

espera 1 "un catch (...) que pone un valor sin decir nada" "$(arbol valor 'bool f() {
  try { return g(); } catch (...) { return false; }
}')"
espera 1 "un catch (...) vacio" "$(arbol vacio 'void f() { try { g(); } catch (...) {} }')"
espera 1 "el motivo fuera del bloque" "$(arbol motivo_fuera 'void f() {
  // Nothing is lost.
  try { g(); } catch (...) {
    x = 0;
  }
}')"
espera 1 "un registro que solo es texto" "$(arbol en_texto 'void f() { try { g(); } catch (...) { x = "log_exc()"; } }')"
espera 1 "un catch (...) partido en lineas" "$(arbol partido 'void f() {
  try { g(); } catch (
      ...
  ) { x = 0; }
}')"
espera 1 "un catch (...) en un bloque anidado" "$(arbol anidado 'void f() {
  try { g(); } catch (...) { if (a) { app_.log_exc(); } }
  try { g(); } catch (...) { if (a) { x = 0; } }
}')"
espera 1 "un catch (...) en main.cpp" "$(arbol main 'int main() { try { g(); } catch (...) { return 1; } }' main.cpp)"
espera 1 "un catch (...) en la ventana de una carpeta" "$(arbol carpeta 'void f() { try { g(); } catch (...) { x = 0; } }' tv/ventana/a.cpp)"

espera 1 "un try alrededor de una llamada a Tk que devuelve un valor" "$(arbol tk_valor 'bool f() {
  try {
    return !tk::llamar({"grab", "current"}).str().empty();
  } catch (const tk::Error&) {
    return false;
  }
}')"
espera 1 "un try alrededor de una llamada a Tk, con un motivo" "$(arbol tk_motivo 'void f() {
  try {
    tk::llamar({"grab", "set", top});
  } catch (const tk::Error&) {
    // Not mapped yet.
  }
}')"
espera 1 "un try alrededor de una llamada a Tk con catch (...)" "$(arbol tk_todo 'void f() {
  try { w = tk::llamar({"winfo", "containing", x, y}).str(); } catch (...) { w.clear(); }
}')"
espera 1 "un try alrededor de una llamada a Tk partida en lineas" "$(arbol tk_partida 'void f() {
  try {
    tam = tk ::
        llamar ({"font", "configure", f, "-size"}).entero();
  } catch (const tk::Error&) {
    // No size.
  }
}')"

[ "$fallos" -eq 0 ] && echo "comprobar_fallos: todos los casos bien"
[ "$fallos" -eq 0 ]
