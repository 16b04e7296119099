#!/bin/sh
# The case watcher against a program that ends before its tests are over (caidas.cpp): each run
# must name the stage it ended in and every case that did not run, and no child the program
# left may keep its output open.
#   probar_caidas.sh <caidas program>
programa=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
fallos=0
# where, how, the stage named, the cases that did not run.
while IFS='|' read -r donde como etapa faltan; do
  inicio=$(date +%s)
  # The pipe ends only when every holder of the program's output has closed it; its child
  # would hold it for 600 s, the bound below kills the program at 45 s. The strict options of
  # a shell that exports them are in its environment: the watcher's shell must not take them.
  (CAER_EN=$donde CAER_POR=$como SHELLOPTS=errexit:nounset:pipefail timeout -s KILL 45 "$programa" 2>&1
   echo "código $?") | cat >"$dir/salida"
  tardo=$(($(date +%s) - inicio))
  dichos=$(sed -n 's/^vigia_salida: no corrió //p' "$dir/salida" | tr '\n' ' ' | sed 's/ $//')
  if [ "$tardo" -gt 40 ]; then
    echo "FALLO $donde/$como: su salida se cerró a los $tardo s" >&2
    fallos=$((fallos + 1))
  elif [ "$dichos" != "$faltan" ]; then
    echo "FALLO $donde/$como: no corrieron «$dichos», se esperaba «$faltan»; su salida:" >&2
    cat "$dir/salida" >&2
    fallos=$((fallos + 1))
  elif [ -n "$etapa" ] && ! grep -qF "terminó en $etapa, antes de acabar sus pruebas" "$dir/salida"; then
    echo "FALLO $donde/$como: falta el aviso de «$etapa»; su salida:" >&2
    cat "$dir/salida" >&2
    fallos=$((fallos + 1))
  elif [ -z "$etapa" ] && { grep -q "^vigia_salida:" "$dir/salida" || ! grep -q "^código 0$" "$dir/salida"; }; then
    echo "FALLO $donde/$como: un programa que acabó bien no se dice caído; su salida:" >&2
    cat "$dir/salida" >&2
    fallos=$((fallos + 1))
  else
    echo "bien $donde/$como: a los $tardo s"
  fi
done <<'CASOS'
nada|nada||
caso|lectura|el caso Caidas.SeCae|Caidas.Despues Siguiente.Uno Siguiente.Dos
caso|aborto|el caso Caidas.SeCae|Caidas.Despues Siguiente.Uno Siguiente.Dos
caso|muerte|el caso Caidas.SeCae|Caidas.Despues Siguiente.Uno Siguiente.Dos
caso|salida|el caso Caidas.SeCae|Caidas.Despues Siguiente.Uno Siguiente.Dos
preparacion|aborto|la preparación de la suite Caidas|Caidas.Antes Caidas.SeCae Caidas.Despues Siguiente.Uno Siguiente.Dos
CASOS
# An error output that nobody reads any more: what the program left running is ended all the
# same. The pipe's only reader is closed before the program starts.
marca=caidas_sin_lector_$$
mkfifo "$dir/tubo"
exec 4<>"$dir/tubo" 5>"$dir/tubo" 4<&-
# In a shell of its own, which the closed pipe may end as it tells of the abort.
(CAER_EN=caso CAER_POR=aborto CAER_MARCA=$marca SHELLOPTS=errexit:nounset:pipefail timeout -s KILL 45 "$programa" \
   >/dev/null 2>&5 5>&-) 2>/dev/null
exec 5>&-
i=0
while pgrep -f "$marca" >/dev/null && [ "$i" -lt 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
if pgrep -f "$marca" >/dev/null; then
  echo "FALLO caso/aborto sin lector: su hijo sigue vivo" >&2
  pkill -KILL -f "$marca"
  fallos=$((fallos + 1))
else
  echo "bien caso/aborto sin lector"
fi
exit "$fallos"
