#!/bin/sh
# Reads the C++ files under src/, tests/, bench/ and fuzz/ and fails on two kinds of residue:
#  - a comment that states a rule as another language's or library's function ("re.sub",
#    "re.IGNORECASE", "str.isdigit", "os.path.join", "json.loads", Pillow or PIL, Python in
#    either case): the program's rules are said in its own words;
#  - a parameter or value silenced with a cast to void ("(void)x;") without a reason on its
#    line: an unused parameter goes unnamed or [[maybe_unused]], and -Wunused-parameter (on
#    with -Wall -Wextra, an error with -Werror) keeps the rest honest.
# Usage: comprobar_comentarios.sh [project folder]; exits 1 and lists every fault when there is one.
set -eu

raiz=${1:-$(dirname "$0")/..}
[ -d "$raiz/src" ] || { echo "comprobar_comentarios: no existe $raiz/src" >&2; exit 2; }

carpetas=
for d in src tests bench fuzz; do [ -d "$raiz/$d" ] && carpetas="$carpetas $raiz/$d"; done

# shellcheck disable=SC2086
find $carpetas -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) | sort |
  xargs awk '
    FNR == 1 { bloque = 0 }
    {
      linea = $0; comentario = ""
      # The comment text of the line: what a block comment holds, and what follows a "//"
      # that does not belong to an address ("http://").
      if (bloque) {
        if ((p = index(linea, "*/")) > 0) { comentario = substr(linea, 1, p - 1); linea = substr(linea, p + 2); bloque = 0 }
        else { comentario = linea; linea = "" }
      }
      while ((p = index(linea, "/*")) > 0 && (q = index(linea, "//")) != 1 && (q == 0 || p < q)) {
        resto = substr(linea, p + 2)
        if ((f = index(resto, "*/")) > 0) { comentario = comentario " " substr(resto, 1, f - 1); linea = substr(linea, 1, p - 1) substr(resto, f + 2) }
        else { comentario = comentario " " resto; linea = substr(linea, 1, p - 1); bloque = 1 }
      }
      codigo = linea
      for (i = 1; (q = index(substr(linea, i), "//")) > 0; i += q + 1) {
        if (i + q - 2 >= 1 && substr(linea, i + q - 2, 1) == ":") continue
        comentario = comentario " " substr(linea, i + q + 1)
        codigo = substr(linea, 1, i + q - 2)
        break
      }
      if (comentario ~ /(^|[^A-Za-z0-9_.\/])(re|str|os|json|math|shutil)\.[A-Za-z_]+/ ||
          comentario ~ /(^|[^A-Za-z0-9_])([Pp]illow|PIL|[Pp]ython)([^A-Za-z0-9_]|$)/ || comentario ~ /unicodedata\./) {
        printf "%s:%d: comentario en palabras de otro lenguaje: %s\n", FILENAME, FNR, $0; fallos++
      }
      if (codigo ~ /^[ \t]*\(void\)[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*;[ \t]*$/ && comentario == "") {
        printf "%s:%d: valor acallado sin motivo: %s\n", FILENAME, FNR, $0; fallos++
      }
    }
    END { if (fallos) { printf "comprobar_comentarios: %d fallos\n", fallos; exit 1 } }
  ' || exit 1
