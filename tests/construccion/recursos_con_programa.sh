#!/bin/sh
# Building the program alone (the start and demo scripts build only `kuvotv`) must also run
# every step that draws or copies its assets (cat faces, scenes, fonts, mascot, masks): without
# them the program finds no faces to show and draws empty rings. Each step of the `recursos`
# target must be among the steps of each target named here.
# Usage: recursos_con_programa.sh <ninja> <build folder> <target>...
set -eu
ninja="$1" carpeta="$2"
shift 2
pasos="$(mktemp)" propios="$(mktemp)"
trap 'rm -f "$pasos" "$propios"' EXIT
"$ninja" -C "$carpeta" -t commands recursos | sort -u >"$pasos"
[ -s "$pasos" ] || { echo "recursos no tiene pasos" >&2; exit 1; }
fallo=0
for objetivo in "$@"; do
  "$ninja" -C "$carpeta" -t commands "$objetivo" | sort -u >"$propios"
  faltan="$(comm -23 "$pasos" "$propios")"
  if [ -n "$faltan" ]; then
    echo "construir $objetivo no hace estos recursos:" >&2
    echo "$faltan" >&2
    fallo=1
  fi
done
exit "$fallo"
