#!/bin/sh
# Reads the #include lines under src/ and fails when the floors are crossed upward:
#  - a base layer (tk, texto, plataforma, red, imagen, in this order) includes a layer listed
#    after it, a rule module or window code;
#  - a rule module (a file of src/<folder>/ outside ventana/) includes src/tk, src/ui, any
#    ventana/ header, or Tcl/Tk's own headers;
#  - a rule folder includes a folder listed after it in the top CMakeLists.txt, or the rule
#    folders include each other in a cycle.
# Window code (src/ui, every src/<folder>/ventana/, src/main.cpp) may include anything.
# Usage: comprobar_capas.sh [project folder]; exits 1 and lists every fault when there is one.
set -eu

raiz=${1:-$(dirname "$0")/..}
src=$raiz/src
[ -d "$src" ] || { echo "comprobar_capas: no existe $src" >&2; exit 2; }

# The folder order of the build: the words of the foreach(carpeta ...) list.
orden=$(awk '
  /foreach\(carpeta/ { dentro = 1; sub(/.*foreach\(carpeta/, "") }
  dentro { fin = sub(/\).*/, ""); printf "%s ", $0; if (fin) exit }
' "$raiz/CMakeLists.txt" 2>/dev/null || true)
carpetas=$(cd "$src" && for d in */; do printf '%s ' "${d%/}"; done)

aristas=$(mktemp)
trap 'rm -f "$aristas"' EXIT

find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) | sort |
  xargs awk -v src="$src/" -v orden="$orden" -v carpetas="$carpetas" -v aristas="$aristas" '
    BEGIN {
      nb = split("tk texto plataforma red imagen", b, " ")
      for (i = 1; i <= nb; i++) base[b[i]] = i
      n = split(orden, o, " ")
      for (i = 1; i <= n; i++) pos[o[i]] = i
      n = split(carpetas, lista, " ")
      for (i = 1; i <= n; i++) existe[lista[i]] = 1
      fallos = 0
    }
    function carpeta(ruta) { return index(ruta, "/") ? substr(ruta, 1, index(ruta, "/") - 1) : "" }
    # "base", "regla" or "ventana".
    function piso(ruta,    cp) {
      cp = carpeta(ruta)
      if (cp == "") return "ventana"
      if (cp in base) return "base"
      if (cp == "ui" || ruta ~ /(^|\/)ventana\//) return "ventana"
      return "regla"
    }
    function fallo(msg) { printf "%s:%d: %s\n", rel, FNR, msg; fallos++ }
    FNR == 1 { rel = substr(FILENAME, length(src) + 1); p = piso(rel); c = carpeta(rel) }
    /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
      linea = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", linea)
      sistema = substr(linea, 1, 1) == "<"
      objetivo = substr(linea, 2)
      sub(/[">].*/, "", objetivo)
      if (p == "ventana") next
      if (sistema) {
        if (c != "tk" && objetivo ~ /^(tcl|tk|tkInt|tclInt)\.h$/) fallo("usa Tcl/Tk fuera de src/tk y de la ventana: <" objetivo ">")
        next
      }
      oc = carpeta(objetivo)
      if (oc == "" || !(oc in existe)) next
      op = piso(objetivo)
      if (p == "base") {
        if (op != "base" || base[oc] > base[c]) fallo("la capa base " c " incluye " objetivo ", de un piso o capa posterior")
      } else {
        if (op == "ventana") fallo("un modulo de reglas incluye codigo de ventana: " objetivo)
        else if (oc == "tk") fallo("un modulo de reglas incluye Tk: " objetivo)
        else if (op == "regla" && oc != c) {
          print c, oc >> aristas
          if (c in pos && oc in pos && pos[oc] > pos[c])
            fallo("la carpeta " c " incluye " objetivo ", de una carpeta posterior en CMakeLists.txt")
        }
      }
    }
    END { exit (fallos ? 1 : 0) }
  ' || estado=1

# A cycle among rule folders (tsort names the folders on it).
if [ -s "$aristas" ] && ! sort -u "$aristas" | tsort >/dev/null 2>"$aristas.ciclo"; then
  echo "las carpetas de reglas se incluyen en ciclo:" >&2
  sed 's/^tsort: /  /' "$aristas.ciclo" >&2
  estado=1
fi
rm -f "$aristas.ciclo"
exit "${estado:-0}"
