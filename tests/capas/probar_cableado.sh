#!/bin/sh
# The wiring check against small trees: a sound one passes, and each way of leaving the table
# fails. Usage: probar_cableado.sh <comprobar_cableado.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name>: a window of three features; Sesion may call the guide, and does.
arbol() {
  d=$tmp/$1
  mkdir -p "$d/src/app/ventana" "$d/src/catalogo/ventana" "$d/src/deportes/ventana" "$d/src/ui"
  cat >"$d/src/app/ventana/cableado.txt" <<'TABLA'
# A comment line.
feature App
  owns  the core.
  files app/ventana/app.*
  calls *

feature Sesion sesion
  owns  sign-in.
  files catalogo/ventana/sesion.*
  calls guia

feature PaginaGuia guia
  owns  the guide page.
  files deportes/ventana/pagina_guia.*
TABLA
  printf '// The window.\n// <mapa>\n// </mapa>\n#pragma once\n' >"$d/src/app/ventana/app.h"
  printf 'void App::f() { guia_->pedir(); sesion_.get(); }\n' >"$d/src/app/ventana/app.cpp"
  printf 'void Sesion::f() { app_.guia()->pedir(); }\n' >"$d/src/catalogo/ventana/sesion.cpp"
  # A call in a comment is no call.
  printf 'void PaginaGuia::f() {}  // app_.sesion()->x()\n' >"$d/src/deportes/ventana/pagina_guia.cpp"
  sh "$comprobar" "$d" --escribir >/dev/null
  echo "$d"
}

espera 0 "arbol sano" "$(arbol sano)"

d=$(arbol no_permitida)
printf 'void PaginaGuia::g() { x.sesion()->conectado(); }\n' >>"$d/src/deportes/ventana/pagina_guia.cpp"
espera 1 "una llamada que la tabla no permite" "$d"

d=$(arbol no_hecha)
printf 'void Sesion::f() {}\n' >"$d/src/catalogo/ventana/sesion.cpp"
espera 1 "un vecino de la tabla que nadie llama" "$d"

d=$(arbol sin_dueno)
printf 'void f(App& a) { a.guia()->pedir(); }\n' >"$d/src/ui/suelto.cpp"
espera 1 "un archivo de la ventana sin feature" "$d"

d=$(arbol mapa_viejo)
sed -i 's/owns  the guide page./owns  the guide page and its rows./' "$d/src/app/ventana/cableado.txt"
espera 1 "un mapa que no es el de la tabla" "$d"

d=$(arbol patron_vacio)
sed -i 's|files deportes/ventana/pagina_guia.\*|files deportes/ventana/pagina_guia.* deportes/ventana/otra.cpp|' "$d/src/app/ventana/cableado.txt"
espera 1 "un archivo de la tabla que no existe" "$d"

[ "$fallos" -eq 0 ] && echo "comprobar_cableado: todos los casos bien"
exit "$fallos"
