#!/bin/sh
# Checks the failure rule (src/tk/tk.h) in the window code (src/main.cpp, src/ui, every
# src/<folder>/ventana/), read as the compiler reads its tokens: comments and string literals
# do not count as code, and a block may be split over lines. It fails on
#  - a `catch (...)` whose block neither tells (a log line, the status line, a dialog), nor
#    passes the failure on (`throw`, `std::current_exception()`), nor says in a comment why
#    nothing is lost;
#  - a `try` around one statement whose one call is a Tk call (`tk::llamar`, read through its
#    answer's methods) and whose handlers do not tell: a call on a window that may have gone is
#    written `tk::llamar_si_vive`.
# Usage: comprobar_fallos.sh [project folder]; exits 1 and lists every fault when there is one.
set -eu

raiz=${1:-$(dirname "$0")/..}
src=$raiz/src
[ -d "$src" ] || { echo "comprobar_fallos: no existe $src" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf '%s\n' '
  function fallo(archivo, pos, msg) { printf "%s:%d: %s\n", archivo, linea_de(pos), msg; fallos++ }
  # The position of the "}" that closes the "{" at `abre`.
  function cierre(abre,    i, n, c, hondo) {
    n = length(texto); hondo = 0
    for (i = abre; i <= n; i++) {
      c = substr(texto, i, 1)
      if (c == "{") hondo++
      else if (c == "}" && --hondo == 0) return i
    }
    return n
  }
  # A block that tells of the failure or passes it on.
  function cuenta(bloque) {
    return bloque ~ avisa
  }
  # One statement: a single ";" and no block outside parentheses (a lambda inside a call is
  # part of the call).
  function una_frase(cuerpo,    i, n, c, hondo, puntos) {
    n = length(cuerpo); hondo = 0; puntos = 0
    for (i = 1; i <= n; i++) {
      c = substr(cuerpo, i, 1)
      if (c == "(") hondo++
      else if (c == ")") hondo--
      else if (hondo == 0 && c == ";") puntos++
      else if (hondo == 0 && (c == "{" || c == "}")) return 0
    }
    return puntos == 1
  }
  BEGIN {
    sp = "[[:space:]\001]*"
    avisa = "(log_[A-Za-z_]*|registrar|fprintf|estado|mostrar_error|popup_modal)[[:space:]]*\\(|(^|[^A-Za-z0-9_])throw([^A-Za-z0-9_]|$)|current_exception"
    todo = "(^|[^A-Za-z0-9_])catch" sp "\\(" sp "\\.\\.\\." sp "\\)" sp "\\{"
    intento = "(^|[^A-Za-z0-9_])try" sp "\\{"
    manejador = "^" sp "catch" sp "\\([^)]*\\)" sp "\\{"
    llamada_tk = "tk" sp "::" sp "llamar" sp "\\("
    otra_permitida = "(\\.|->|tk" sp "::|std" sp "::)" sp "[A-Za-z_][A-Za-z0-9_]*" sp "\\(|(^|[^A-Za-z0-9_])(Obj|if|while|for|switch|return|sizeof)" sp "\\("
    otra_llamada = "[A-Za-z_][A-Za-z0-9_]*" sp "\\("
  }
  {
    rel = $0
    leer(src rel)
    resto = texto; pos = 0
    while (match(resto, todo)) {
      abre = pos + RSTART + RLENGTH - 1
      fin = cierre(abre)
      bloque = substr(texto, abre, fin - abre + 1)
      if (!cuenta(bloque) && index(bloque, NOTA) == 0)
        fallo(rel, abre, "un catch (...) que no lo cuenta ni dice por que nada se pierde")
      resto = substr(texto, abre + 1); pos = abre
    }
    resto = texto; pos = 0
    while (match(resto, intento)) {
      abre = pos + RSTART + RLENGTH - 1
      fin = cierre(abre)
      cuerpo = substr(texto, abre + 1, fin - abre - 1)
      resto = substr(texto, abre + 1); pos = abre
      if (!una_frase(cuerpo)) continue
      t = cuerpo
      if (gsub(llamada_tk, "", t) != 1) continue
      # Any other call (a function of this program around the answer) makes it more than one.
      gsub(otra_permitida, "", t)
      if (t ~ otra_llamada) continue
      callado = 1
      sigue = fin
      while (match(substr(texto, sigue + 1), manejador)) {
        h = sigue + RLENGTH
        sigue = cierre(h)
        if (cuenta(substr(texto, h, sigue - h + 1))) callado = 0
      }
      if (sigue > fin && callado)
        fallo(rel, abre, "un try alrededor de una sola llamada a Tk: se escribe tk::llamar_si_vive")
    }
  }
  END { if (fallos) { printf "comprobar_fallos: %d fallos\n", fallos; exit 1 } }
' >"$tmp/programa.awk"
(cd "$src" && { [ -f main.cpp ] && echo main.cpp; find ui */ventana -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null; } |
  sort -u) | LC_ALL=C awk -v src="$src/" -v NOTA="$(printf '\001')" -f "$(dirname "$0")/lector_cpp.awk" -f "$tmp/programa.awk"
