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

d=$(arbol partida)
printf 'void PaginaGuia::g() {\n  app_\n      .sesion()->conectado();\n}\n' >>"$d/src/deportes/ventana/pagina_guia.cpp"
espera 1 "una llamada partida en dos lineas" "$d"

d=$(arbol espaciada)
printf 'void PaginaGuia::g() { app_.sesion ()->conectado(); }\n' >>"$d/src/deportes/ventana/pagina_guia.cpp"
espera 1 "una llamada con un blanco antes del parentesis" "$d"

d=$(arbol en_texto)
printf 'const char* t = "app_.sesion()"; /* app_.sesion() */ auto r = R"(app_.sesion())";\n' >>"$d/src/deportes/ventana/pagina_guia.cpp"
espera 0 "una llamada dentro de un texto o un comentario" "$d"

d=$(arbol orden_no_listada)
printf 'App::App() { guia_->al_pedir([s = sesion_.get()] { s->f(); }); }\n' >>"$d/src/app/ventana/app.cpp"
espera 1 "una orden que App da a una feature sin linea gets" "$d"

d=$(arbol orden_listada)
printf 'App::App() { guia_->al_pedir([s = sesion_.get()] { s->f(); }); }\n' >>"$d/src/app/ventana/app.cpp"
printf '  gets  sesion\n' >>"$d/src/app/ventana/cableado.txt"
sh "$comprobar" "$d" --escribir >/dev/null
espera 0 "una orden que la tabla lista" "$d"

# Every other way of handing a neighbour in a lambda, and a call qualified by its class, is
# refused: the table reads only `name = x_.get()`.
puertas='guia_->al_pedir([this] { sesion_->f(); });
guia_->al_pedir([&] { sesion_->f(); });
guia_->al_pedir([=] { sesion_->f(); });
guia_->al_pedir([&s = *sesion_] { s.f(); });
guia_->al_pedir([s{sesion_.get()}] { s->f(); });
guia_->al_pedir([s(sesion_.get())] { s->f(); });
guia_->al_pedir([&sesion_] { sesion_->f(); });
guia_->al_pedir([s = &*sesion_] { s->f(); });'
n=0
printf '%s\n' "$puertas" | while IFS= read -r forma; do
  n=$((n + 1))
  d=$(arbol puerta_$n)
  printf '  gets  sesion\n' >>"$d/src/app/ventana/cableado.txt"
  printf 'App::App() { guia_->al_pedir([s = sesion_.get()] { s->f(); }); %s }\n' "$forma" >>"$d/src/app/ventana/app.cpp"
  sh "$comprobar" "$d" --escribir >/dev/null
  espera 1 "una orden con otra captura: $forma" "$d"
done > "$tmp/puertas"
[ -s "$tmp/puertas" ] && { cat "$tmp/puertas"; fallos=$((fallos + $(grep -c '^FALLA' "$tmp/puertas"))); }

d=$(arbol calificada)
printf 'void PaginaGuia::g() { app_.App::sesion()->conectado(); }\n' >>"$d/src/deportes/ventana/pagina_guia.cpp"
espera 1 "una llamada calificada por su clase" "$d"

d=$(arbol puntero_a_miembro)
printf 'void PaginaGuia::g() { auto m = &App::sesion; (app_.*m)()->conectado(); }\n' >>"$d/src/deportes/ventana/pagina_guia.cpp"
espera 1 "un puntero al acceso de una feature" "$d"

d=$(arbol propia_con_this)
printf 'App::App() { dueno_->despues(5, [this] { guia_->pedir(); }); }\n' >>"$d/src/app/ventana/app.cpp"
espera 0 "una orden que App guarda para si, con this" "$d"

d=$(arbol orden_no_dada)
printf '  gets  sesion\n' >>"$d/src/app/ventana/cableado.txt"
sh "$comprobar" "$d" --escribir >/dev/null
espera 1 "una orden de la tabla que App no da" "$d"

d=$(arbol sin_dueno_ni_llamadas)
printf 'int f() { return 1; }\n' >"$d/src/ui/suelto.cpp"
espera 1 "un archivo de la ventana sin feature, aunque no llame a nadie" "$d"

d=$(arbol mapa_viejo)
sed -i 's/owns  the guide page./owns  the guide page and its rows./' "$d/src/app/ventana/cableado.txt"
espera 1 "un mapa que no es el de la tabla" "$d"

d=$(arbol patron_vacio)
sed -i 's|files deportes/ventana/pagina_guia.\*|files deportes/ventana/pagina_guia.* deportes/ventana/otra.cpp|' "$d/src/app/ventana/cableado.txt"
espera 1 "un archivo de la tabla que no existe" "$d"

[ "$fallos" -eq 0 ] && echo "comprobar_cableado: todos los casos bien"
exit "$fallos"
