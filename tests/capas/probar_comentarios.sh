#!/bin/sh
# The comment check against small trees: a sound one passes, and each kind of residue fails.
# Foreign names in the cases are written in two quoted halves, so that this file holds none.
# Usage: probar_comentarios.sh <comprobar_comentarios.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name> <text>: a project whose one file src/a.cpp holds the text.
arbol() {
  mkdir -p "$tmp/$1/src"
  printf '%s\n' "$2" >"$tmp/$1/src/a.cpp"
  echo "$tmp/$1"
}

espera 0 "comentarios en palabras propias" "$(arbol sano '// Cuts the text at each match (https://example.org/a).
int f(int, [[maybe_unused]] int b) { return 0; }  // store.size() and entre.sub are words of ours
std::string u = "re.sub"; // the string holds it, not the comment
(void)hecho;  // a player still in a running call is left to the process end')"
espera 1 "re. en un comentario" "$(arbol re '// re.sub with a template.')"
espera 1 "str. en un comentario" "$(arbol str 'bool d(char c);  // str.isdigit')"
espera 1 "Pillow en un comentario" "$(arbol pillow '/* as Pillow does */')"
espera 1 "Python en un bloque de varias líneas" "$(arbol python '/*
 * what Python gives
 */')"
espera 1 "una bandera de otro lenguaje, en mayúsculas" "$(arbol bandera 'enum B { ignorar = 1 };  // re.IGNORECASE')"
espera 1 "una función de ruta ajena en un comentario" "$(arbol ruta '// Joins the parts as os.pa''th.jo''in does.')"
espera 1 "una función de lectura ajena en un comentario" "$(arbol json '// Reads numbers as js''on.lo''ads does.')"
espera 1 "PIL en un comentario" "$(arbol pil '// Scales as PIL'"'"'s resize.')"
espera 1 "otro lenguaje en minúsculas" "$(arbol python_min '// Escapes like py''thon'"'"'s json.')"
espera 1 "valor acallado sin motivo" "$(arbol void 'void f(int x) {
  (void)x;
}')"
[ "$fallos" -eq 0 ] && echo "comprobar_comentarios: todos los casos bien"
[ "$fallos" -eq 0 ]
