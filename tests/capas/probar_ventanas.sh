#!/bin/sh
# The window check against small trees: a box made by caja_modal, a window given the keyboard
# contract and one that says why it has none pass; a window made without any of them fails,
# however its command is written and whatever the file's other windows do. A timer that moves
# the keyboard or the stacking fails in any window file unless it says what else it waits for;
# where the keyboard is decided, every timer says what it is for.
# Usage: probar_ventanas.sh <comprobar_ventanas.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name> <lines>: a window file whose function makes a toplevel, then the lines given.
arbol() {
  d=$tmp/$1
  mkdir -p "$d/src/ui" "$d/src/app/ventana"
  printf 'std::string caja_modal() {\n  tk::llamar({"toplevel", Obj(top)});\n  app.emergentes()->contrato_teclado(top, {});\n}\n' >"$d/src/app/ventana/caja_modal.cpp"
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

espera 1 "una ventana escrita tk::Obj(\"toplevel\") sin contrato" "$(arbol obj '  tk::llamar({tk::Obj("toplevel"), Obj(top), "-bg", "#000"});')"
espera 1 "una ventana escrita Obj(\"toplevel\") sin contrato" "$(arbol obj_corto '  tk::llamar({Obj("toplevel"), Obj(top)});')"
espera 0 "una ventana escrita tk::Obj(\"toplevel\") con su contrato" "$(arbol obj_contrato '  tk::llamar({tk::Obj("toplevel"), Obj(top)});
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar});')"
espera 1 "una segunda ventana sin contrato en un archivo que tiene uno" "$(arbol segunda '  tk::llamar({"toplevel", Obj(top)});
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar});
}

void Aviso::toast() {
  const std::string w = ".toast";
  tk::llamar({"toplevel", Obj(w), "-bg", "#f00"});')"
espera 0 "dos ventanas, cada una con su contrato" "$(arbol dos '  tk::llamar({"toplevel", Obj(top)});
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar});
}

void Aviso::otra() {
  tk::llamar({"toplevel", Obj(top)});
  em.contrato_teclado(top, {.cancelar = cerrar});')"
espera 1 "el contrato de otra ventana de la misma función" "$(arbol ajeno '  const std::string banda = top + "_banda";
  tk::llamar({"toplevel", Obj(top)});
  tk::llamar({"toplevel", Obj(banda)});
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar});')"
espera 0 "el contrato dado a una copia del nombre" "$(arbol copia '  tk::llamar({"toplevel", Obj(top), "-bg", "#000"});
  const std::string v = top;
  app_.emergentes()->contrato_teclado(
      v, {.cancelar = [this] { cerrar(); }});')"
espera 0 "una ventana hecha para quien la pide, que le da el contrato" "$(arbol ayudante '}

void marco(const std::string& w) {
  tk::llamar({"toplevel", Obj(w)});
}

void Aviso::uno() {
  marco(top_);
  app_.emergentes()->contrato_teclado(top_, {.cancelar = cerrar});
}

void Aviso::dos(const std::shared_ptr<Vista>& v) {
  marco(v->top);
  app_.emergentes()->contrato_teclado(v->top, {.cancelar = cerrar});')"
espera 1 "una ventana hecha para quien la pide, que no le da el contrato" "$(arbol ayudante_sin '}

void marco(const std::string& w) {
  tk::llamar({"toplevel", Obj(w)});
}

void Aviso::uno() {
  marco(top_);
  app_.emergentes()->contrato_teclado(top_, {.cancelar = cerrar});
}

void Aviso::dos() {
  marco(".otra");')"

# ventana <name> <lines>: a window file of a feature, with the lines given in one function.
ventana() {
  d=$tmp/$1
  mkdir -p "$d/src/perfiles/ventana"
  printf 'void Perfiles::armar() {\n%s\n}\n\nvoid Perfiles::_volver() {\n  tk::llamar({"raise", Obj(top_)});\n}\n' "$2" \
    >"$d/src/perfiles/ventana/perfiles.cpp"
  echo "$d"
}

espera 1 "un temporizador que da el teclado en una ventana cualquiera" "$(ventana foco '  d.despues(50, [e] {
    if (tk::existe(e)) tk::llamar_si_vive({"focus", "-force", Obj(e)});
  });')"
espera 1 "un temporizador que trae una ventana por una función del archivo" "$(ventana funcion '  t_ = dueno_->despues(150, [this] { _volver(); });')"
espera 1 "un temporizador que nombra una función del teclado" "$(ventana nombre '  dueno_->despues(REINTENTO_MS, [this] { foco_inicial(); });')"
espera 1 "un temporizador de App tras perder el foco" "$(ventana app '  dueno_->enlazar(".", "<FocusOut>", [this](const tk::Evento&) { after(150, [this] { emergentes_->foco_perdido(); }); });')"
espera 1 "un temporizador que toma el grab" "$(ventana grab '  const auto tomar = [t] { tk::llamar_si_vive({"grab", "set", Obj(t)}); };
  d.despues(500, tomar);')"
espera 1 "after de Tcl que da el teclado" "$(ventana after_tcl '  tk::llamar({"after", 120, "focus", "-force", Obj(e)});')"
espera 1 "un motivo de espera vacío" "$(ventana espera_vacia '  // Waits for:
  d.despues(50, [e] { tk::llamar({"focus", Obj(e)}); });')"
espera 0 "un temporizador que dice qué otra cosa espera" "$(ventana espera '  // Waits for: the pointer to rest on the widget a moment before the tip comes up.
  job_ = dueno_.despues(RETRASO_MS, [this] { tk::llamar({"raise", Obj(tip_)}); });')"
espera 0 "un temporizador que solo pinta el aro, dicho" "$(ventana aro '  // Not the keyboard: the row slides a step and its ring is drawn where it slid.
  f.job = dueno_->despues(PASO_MS, [this, k] { _foco_pintar(k); });')"
espera 0 "el teclado por el Map del campo" "$(ventana map '  d.enlazar(e, "<Map>", [e](const tk::Evento&) { tk::llamar_si_vive({"focus", "-force", Obj(e)}); });')"
espera 0 "un temporizador que no toca el teclado" "$(ventana otro '  dueno_->despues(300, [this] { refrescar(); });
  d.despues(80, [this] { app_.estado("Listo"); });')"
espera 0 "un temporizador que solo pregunta dónde está el teclado" "$(ventana pregunta '  d.despues(40, [this] {
    const std::string f = tk::llamar({"focus"}).str();
    const std::string l = tk::llamar({"focus", "-lastfor", "."}).str();
    const auto g = tk::llamar({"grab", "current"});
  });')"
espera 0 "un temporizador de 0 ms" "$(ventana cero '  dueno_->despues(0, [this] { _volver(); });')"
espera 0 "un temporizador en un comentario" "$(ventana comentado '  // d.despues(50, [e] { tk::llamar({"focus", Obj(e)}); });
  /* after(150, [this] { emergentes_->foco_perdido(); }); */')"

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
