#!/bin/sh
# The case watcher against a program that hangs in each place of its own (colgadas.cpp): each
# run must end within a few seconds of the bound, name where it hung and print its threads, and
# no child of the program may keep its output open, nor a child that its parent left.
#   probar_vigia.sh <colgadas program>
programa=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
fallos=0
for caso in "entorno:la preparación del entorno global" \
            "preparacion:la preparación de la suite Colgadas" \
            "cierre:lo que sigue al caso Colgadas." \
            "hijo:el caso Colgadas.EsperaASuHijo" \
            "nieto:el caso Colgadas.EsperaASuHijo"; do
  donde=${caso%%:*}
  etapa=${caso#*:}
  inicio=$(date +%s)
  # The pipe ends only when every holder of the program's output has closed it. Without the
  # watcher's bound the program is killed at 45 s.
  (COLGAR_EN=$donde KUVO_LIMITE_CASO=2 timeout -s KILL 45 "$programa" 2>&1; echo "código $?") | cat >"$dir/salida"
  tardo=$(($(date +%s) - inicio))
  if [ "$tardo" -gt 40 ]; then
    echo "FALLO $donde: su salida se cerró a los $tardo s (límite 2 s)" >&2
    fallos=$((fallos + 1))
  elif grep -q "^código 0$" "$dir/salida"; then
    echo "FALLO $donde: el programa terminó bien en vez de colgarse" >&2
    fallos=$((fallos + 1))
  elif ! grep -qF "vigia_salida: $etapa" "$dir/salida" || ! grep -q "pasó de 2 s" "$dir/salida" ||
       ! grep -q "^== hilo " "$dir/salida"; then
    echo "FALLO $donde: falta el aviso de «$etapa» o los hilos; su salida:" >&2
    cat "$dir/salida" >&2
    fallos=$((fallos + 1))
  else
    echo "bien $donde: parado a los $tardo s"
  fi
done
exit "$fallos"
