#!/bin/sh
# Keeps the README's key list equal to the key table (src/reproduccion/teclas.cpp): the lines
# between the two "teclas" marks under "## Keys" must be what the table's printer prints.
# Usage: comprobar_teclas.sh PRINTER [project folder] [--escribir]; with --escribir the README
# is rewritten from the table. Exits 1 and shows the difference when they differ.
set -eu

impresora=$1
raiz=${2:-$(dirname "$0")/..}
readme=$raiz/README.md
[ -x "$impresora" ] || { echo "comprobar_teclas: no existe $impresora" >&2; exit 2; }
desde='<!-- teclas: desde la tabla de teclas (scripts/comprobar_teclas.sh --escribir) -->'
hasta='<!-- /teclas -->'
grep -qxF "$desde" "$readme" && grep -qxF "$hasta" "$readme" || {
  echo "comprobar_teclas: README.md no tiene las marcas de la lista de teclas" >&2
  exit 1
}

nueva=$(mktemp)
tabla=$(mktemp)
trap 'rm -f "$nueva" "$tabla"' EXIT
"$impresora" >"$tabla"
awk -v desde="$desde" -v hasta="$hasta" -v tabla="$tabla" '
  $0 == desde { print; while ((getline l < tabla) > 0) print l; fuera = 1; next }
  $0 == hasta { fuera = 0 }
  !fuera { print }
' "$readme" >"$nueva"

if [ "${3:-}" = "--escribir" ]; then
  cat "$nueva" >"$readme"
  exit 0
fi
if ! diff -u "$readme" "$nueva"; then
  echo "comprobar_teclas: la lista de teclas del README no es la de la tabla; corre scripts/comprobar_teclas.sh --escribir" >&2
  exit 1
fi
