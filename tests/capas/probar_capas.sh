#!/bin/sh
# The include check against small trees: a sound one passes, and each way of crossing the
# floors fails. Usage: probar_capas.sh <comprobar_capas.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name> <file:include>...: a project whose CMake order is base, then app, catalogo,
# deportes; each file holds one include line, and every header it names exists.
arbol() {
  d=$tmp/$1
  shift
  mkdir -p "$d/src"
  printf 'foreach(carpeta tk plataforma texto red imagen\n  app catalogo deportes)\nendforeach()\n' >"$d/CMakeLists.txt"
  for par in "$@"; do
    archivo=${par%%:*}
    mkdir -p "$d/src/$(dirname "$archivo")"
    incluye=${par#*:}
    printf '#include %s\n' "$incluye" >>"$d/src/$archivo"
    case $incluye in
      \"*) destino=${incluye#\"}; destino=${destino%\"}
           mkdir -p "$d/src/$(dirname "$destino")"; touch "$d/src/$destino" ;;
    esac
  done
  echo "$d"
}

sano=$(arbol sano 'imagen/a.cpp:"tk/tk.h"' 'red/r.cpp:"texto/t.h"' 'app/c.cpp:"red/r.h"' \
  'catalogo/b.cpp:"app/c.h"' 'deportes/d.cpp:"catalogo/b.h"' 'deportes/ventana/v.cpp:"ui/w.h"' \
  'catalogo/ventana/s.cpp:"deportes/ventana/v.h"' 'ui/w.cpp:"app/ventana/app.h"' 'main.cpp:"tk/tk.h"' \
  'tk/tk.cpp:<tk.h>' 'ui/w.cpp:<tk.h>')
espera 0 "arbol sano" "$sano"

while IFS='|' read -r caso par; do
  espera 1 "$caso" "$(arbol "x$(printf '%s' "$caso" | tr -c 'a-z' '_')" 'app/c.cpp:"red/r.h"' "$par")"
done <<'CASOS'
base incluye una regla|texto/t.cpp:"app/c.h"
base incluye una base posterior|texto/t.cpp:"imagen/i.h"
base incluye la ventana|red/r.cpp:"app/ventana/app.h"
regla incluye tk|catalogo/b.cpp:"tk/tk.h"
regla incluye el kit|catalogo/b.cpp:"ui/btn.h"
regla incluye una ventana|deportes/d.h:"catalogo/ventana/sesion.h"
regla usa Tk directamente|catalogo/b.cpp:<tk.h>
regla incluye una carpeta posterior|app/c.h:"deportes/d.h"
CASOS

# Two folders the CMake order does not list, including each other.
ciclo=$(arbol ciclo 'tv/a.cpp:"kuvo/b.h"' 'kuvo/b.cpp:"tv/a.h"')
espera 1 "ciclo entre carpetas de reglas" "$ciclo"

[ "$fallos" -eq 0 ] && echo "comprobar_capas: todos los casos bien"
exit "$fallos"
