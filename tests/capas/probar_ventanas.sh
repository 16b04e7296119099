#!/bin/sh
# The window check against small trees: a box made by caja_modal, a window given the keyboard
# contract and one that says why it has none pass; a window made without any of them fails. A
# timer where the keyboard is decided fails unless it says what else it is for.
# Usage: probar_ventanas.sh <comprobar_ventanas.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name> <lines>: a window file whose function makes a toplevel, then the lines given.
arbol() {
  d=$tmp/$1
  mkdir -p "$d/src/ui" "$d/src/app/ventana"
  printf 'std::string caja_modal() {\n  tk::llamar({"toplevel", Obj(top)});\n}\n' >"$d/src/app/ventana/caja_modal.cpp"
  printf 'void Aviso::abrir() {\n  const std::string top = tk::nombre_nuevo(".aviso");\n%s\n}\n' "$2" >"$d/src/ui/aviso.cpp"
  echo "$d"
}

espera 0 "una caja de caja_modal" "$(arbol caja '  app::caja_modal(app_, ".aviso", 300, 200, llenar);')"
espera 0 "una ventana con su contrato" "$(arbol contrato '  tk::llamar({"toplevel", Obj(top), "-bg", "#000"});
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar, .primero = b});')"
espera 0 "una ventana que dice por qué no lo lleva" "$(arbol motivo '  // The band over the video.
  // No keyboard contract: it never takes the keyboard.
  tk::llamar({"toplevel", Obj(top)});')"
espera 0 "un toplevel preguntado, no hecho" "$(arbol winfo '  const auto t = tk::llamar({"winfo", "toplevel", Obj(w)});')"
espera 1 "una ventana sin contrato" "$(arbol sin '  tk::llamar({"toplevel", Obj(top), "-bg", "#000"});
  app_.emergentes()->dar_teclado(top);')"
espera 1 "un contrato que solo nombra un comentario" "$(arbol en_comentario '  tk::llamar({"toplevel", Obj(top)});
  // contrato_teclado(top) comes later.
  x->contrato_teclado; /* em->contrato_teclado(top, {}); */')"
espera 1 "un motivo sin razon" "$(arbol motivo_vacio '  // No keyboard contract:
  tk::llamar({"toplevel", Obj(top)});')"
espera 1 "un motivo separado de su ventana" "$(arbol motivo_lejos '  // No keyboard contract: it never takes the keyboard.
  const int n = 1;
  tk::llamar({"toplevel", Obj(top)});')"

# teclado <name> <lines>: the file that decides the keyboard, with the lines given.
teclado() {
  d=$tmp/$1
  mkdir -p "$d/src/ui"
  printf 'void Emergentes::traer(const std::string& top) {\n%s\n}\n' "$2" >"$d/src/ui/emergentes.cpp"
  echo "$d"
}

espera 0 "el teclado por los eventos de la ventana" "$(teclado eventos '  dueno_->enlazar(top, "<Map>", tomar);
  dueno_->en_reposo([this] { _delante_de_principal(); });')"
espera 0 "un temporizador que dice para qué" "$(teclado otro_fin '  // Not the keyboard: the row'"'"'s command runs once the menu has gone.
  dueno_->despues(10, cmd);')"
espera 1 "el teclado o el frente por tiempo" "$(teclado despues '  dueno_->despues(120, [poner] { poner(true); });')"
espera 1 "after de Tcl en el teclado" "$(teclado after '  tk::llamar({"after", 400, script});')"
espera 1 "un motivo vacío" "$(teclado motivo_vacio '  // Not the keyboard:
  dueno_->despues(10, cmd);')"

exit $((fallos > 0))
