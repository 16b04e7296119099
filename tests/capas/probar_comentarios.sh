#!/bin/sh
# The comment check against small trees: a sound one passes, and each kind of residue fails.
# The foreign names of the cases are read from the check's own list, so that this file holds none.
# Usage: probar_comentarios.sh <comprobar_comentarios.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# ajena <n>: the n-th name the check's header quotes ("a.b"); ajena_libre <n>: the n-th of the
# bare names it lists after them ("X or Y, Z").
ajena() { grep -o '"[A-Za-z]*\.[A-Za-z.]*"' "$comprobar" | sed -n "${1}p" | tr -d '"'; }
ajena_libre() { grep -o '[A-Z][a-z]*llow or [A-Z]*, [A-Z][a-z]*' "$comprobar" | sed 's/ or /,/; s/, /,/' | cut -d, -f"$1"; }
sub=$(ajena 1) bandera=$(ajena 2) digito=$(ajena 3) ruta=$(ajena 4) lectura=$(ajena 5)
imagen=$(ajena_libre 1) imagen_corta=$(ajena_libre 2) lenguaje=$(ajena_libre 3)
lenguaje_min=$(printf '%s' "$lenguaje" | tr '[:upper:]' '[:lower:]')
for v in "$sub" "$bandera" "$digito" "$ruta" "$lectura" "$imagen" "$imagen_corta" "$lenguaje"; do
  [ -n "$v" ] || { echo "probar_comentarios: la lista de la comprobación cambió de forma" >&2; exit 1; }
done

# arbol <name> <text>: a project whose one file src/a.cpp holds the text.
arbol() {
  mkdir -p "$tmp/$1/src"
  printf '%s\n' "$2" >"$tmp/$1/src/a.cpp"
  echo "$tmp/$1"
}

espera 0 "comentarios en palabras propias" "$(arbol sano "// Cuts the text at each match (https://example.org/a).
int f(int, [[maybe_unused]] int b) { return 0; }  // store.size() and entre.sub are words of ours
std::string u = \"$sub\"; // the string holds it, not the comment
(void)hecho;  // a player still in a running call is left to the process end")"
espera 1 "una función ajena en un comentario" "$(arbol funcion "// $sub with a template.")"
espera 1 "otra función ajena, al final del código" "$(arbol funcion_final "bool d(char c);  // $digito")"
espera 1 "una biblioteca ajena en un comentario" "$(arbol biblioteca "/* scaled with $imagen */")"
espera 1 "otro lenguaje en un bloque de varias líneas" "$(arbol lenguaje "/*
 * what $lenguaje gives
 */")"
espera 1 "una bandera de otro lenguaje, en mayúsculas" "$(arbol bandera "enum B { ignorar = 1 };  // $bandera")"
espera 1 "una función de ruta ajena en un comentario" "$(arbol ruta "// Joins the folder names with $ruta.")"
espera 1 "una función de lectura ajena en un comentario" "$(arbol lectura "// Reads numbers through $lectura.")"
espera 1 "el nombre corto de una biblioteca ajena" "$(arbol biblioteca_corta "// Scales with $imagen_corta's resize.")"
espera 1 "otro lenguaje en minúsculas" "$(arbol lenguaje_min "// Escapes with $lenguaje_min's json.")"
espera 1 "valor acallado sin motivo" "$(arbol void 'void f(int x) {
  (void)x;
}')"
[ "$fallos" -eq 0 ] && echo "comprobar_comentarios: todos los casos bien"
[ "$fallos" -eq 0 ]
