#!/bin/sh
# Checks the window floor's wiring against its table, src/app/ventana/cableado.txt: each feature,
# what it owns, its files and the neighbours it may call. It reads the calls in the window code
# (src/main.cpp, src/ui, every src/<folder>/ventana/) and fails when
#  - a file calls a neighbour (`x.sesion()`, `x->guia()`, or App's own `guia_->`) that its
#    feature's line does not list, or a file with such calls belongs to no feature;
#  - a feature lists a neighbour none of its files calls, or a file pattern that matches nothing;
#  - the map at the top of src/app/ventana/app.h is not the one the table makes.
# Usage: comprobar_cableado.sh [project folder] [--escribir]; --escribir rewrites the map in
# app.h from the table instead of comparing it. Exits 1 and lists every fault when there is one.
set -eu

raiz=$(dirname "$0")/..
escribir=0
for a in "$@"; do
  case $a in
    --escribir) escribir=1 ;;
    *) raiz=$a ;;
  esac
done
src=$raiz/src
tabla=$src/app/ventana/cableado.txt
cabecera=$src/app/ventana/app.h
[ -f "$tabla" ] || { echo "comprobar_cableado: no existe $tabla" >&2; exit 2; }
[ -f "$cabecera" ] || { echo "comprobar_cableado: no existe $cabecera" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The window code, as paths under src/.
(cd "$src" && { [ -f main.cpp ] && echo main.cpp; find ui */ventana -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null; } |
  sort -u) >"$tmp/archivos"

estado=0
awk -v src="$src/" -v lista="$tmp/archivos" -v mapa="$tmp/mapa" '
  function fallo(msg) { print msg; fallos++ }
  function patron(g,    r) {
    r = g
    gsub(/\./, "\\.", r)
    gsub(/\*/, "[^/]*", r)
    return "^" r "$"
  }
  # Text wrapped to 110 columns under a comment prefix.
  function envolver(primero, siguiente, texto,    n, w, i, linea, r) {
    n = split(texto, w, " ")
    linea = primero
    r = ""
    for (i = 1; i <= n; i++) {
      if (length(linea) + 1 + length(w[i]) > 110 && linea != primero && linea != siguiente) {
        r = r linea "\n"
        linea = siguiente
      }
      linea = (linea == primero || linea == siguiente) ? linea w[i] : linea " " w[i]
    }
    return r linea "\n"
  }
  # The table: "feature <Class> <accessor>..." opens an entry; "owns", "files" and "calls"
  # lines belong to the entry above them and may repeat.
  FNR == NR {
    sub(/#.*/, "")
    if (NF == 0) next
    if ($1 == "feature") {
      ne++
      nombre[ne] = $2
      for (i = 3; i <= NF; i++) { dueno_acc[$i] = ne; if (i == 3) primario[ne] = $i }
      next
    }
    if (!ne) { fallo("cableado.txt:" FNR ": una linea antes de la primera feature"); next }
    if ($1 == "owns") { t = $0; sub(/^[ \t]*owns[ \t]+/, "", t); posee[ne] = posee[ne] (posee[ne] == "" ? "" : " ") t }
    else if ($1 == "files") { for (i = 2; i <= NF; i++) { np[ne]++; pat[ne, np[ne]] = $i; usado_pat[ne, np[ne]] = 0 } }
    else if ($1 == "calls") { for (i = 2; i <= NF; i++) { nl[ne]++; llama[ne, nl[ne]] = $i; puede[ne, $i] = 1 } }
    else fallo("cableado.txt:" FNR ": clave desconocida " $1)
    next
  }
  END {
    for (e = 1; e <= ne; e++) {
      for (j = 1; j <= nl[e]; j++) {
        c = llama[e, j]
        if (c != "*" && !(c in dueno_acc)) fallo("cableado.txt: " nombre[e] " llama a " c ", que no es una feature")
      }
    }
    accs = ""
    for (a in dueno_acc) accs = accs (accs == "" ? "" : "|") a
    llamada = "[][A-Za-z_0-9)]+(\\.|->)(" accs ")\\(\\)"
    campo = "(^|[^A-Za-z_0-9.>])(" accs ")_(->|\\.)"
    while ((getline rel < lista) > 0) {
      e = 0
      for (k = 1; k <= ne; k++)
        for (j = 1; j <= np[k]; j++)
          if (rel ~ patron(pat[k, j])) {
            if (e && e != k) fallo(rel ": en dos features, " nombre[e] " y " nombre[k])
            e = k
            usado_pat[k, j] = 1
          }
      n = 0
      while ((getline linea < (src rel)) > 0) {
        n++
        sub(/(^|[ \t])\/\/.*/, "", linea)
        resto = linea
        # The earliest call or field of the line, one after another.
        while (1) {
          p1 = match(resto, llamada); s1 = RSTART; l1 = RLENGTH
          p2 = match(resto, campo); s2 = RSTART; l2 = RLENGTH
          if (!p1 && !p2) break
          if (p1 && (!p2 || s1 <= s2)) {
            trozo = substr(resto, s1, l1); resto = substr(resto, s1 + l1)
            sub(/\(\)$/, "", trozo); sub(/.*(\.|->)/, "", trozo)
          } else {
            trozo = substr(resto, s2, l2); resto = substr(resto, s2 + l2)
            sub(/_(->|\.)$/, "", trozo); sub(/^[^A-Za-z_]/, "", trozo)
          }
          destino = dueno_acc[trozo]
          if (!e) { if (!(rel in sin_dueno)) fallo(rel ":" n ": llama a " primario[destino] " y no es de ninguna feature de cableado.txt"); sin_dueno[rel] = 1; continue }
          if (destino == e) continue
          llamado[e, destino] = 1
          if (!puede[e, "*"] && !puede[e, primario[destino]])
            fallo(rel ":" n ": " nombre[e] " llama a " primario[destino] ", que cableado.txt no le permite")
        }
      }
      close(src rel)
    }
    for (e = 1; e <= ne; e++) {
      for (j = 1; j <= np[e]; j++) if (!usado_pat[e, j]) fallo("cableado.txt: " nombre[e] ": ningun archivo es " pat[e, j])
      for (j = 1; j <= nl[e]; j++) {
        c = llama[e, j]
        if (c != "*" && (c in dueno_acc) && !llamado[e, dueno_acc[c]])
          fallo("cableado.txt: " nombre[e] " puede llamar a " c ", y ninguno de sus archivos lo hace")
      }
    }
    # The map for app.h.
    for (e = 1; e <= ne; e++) {
      vecinos = ""
      for (j = 1; j <= nl[e]; j++) vecinos = vecinos (j > 1 ? ", " : "") (llama[e, j] == "*" ? "every feature" : llama[e, j])
      printf "%s", envolver("//   " nombre[e] ": ", "//     ", posee[e]) > mapa
      printf "%s", envolver("//     -> ", "//        ", (vecinos == "" ? "(none)" : vecinos)) > mapa
    }
    close(mapa)
    exit (fallos ? 1 : 0)
  }
' "$tabla" || estado=1

# The map between the markers of app.h.
inicio='^// <mapa>$'
fin='^// </mapa>$'
if ! grep -q "$inicio" "$cabecera" || ! grep -q "$fin" "$cabecera"; then
  echo "app.h: faltan las marcas // <mapa> y // </mapa>"
  exit 1
fi
awk -v i="$inicio" -v f="$fin" -v mapa="$tmp/mapa" '
  $0 ~ i { print; while ((getline l < mapa) > 0) print l; salto = 1; next }
  $0 ~ f { salto = 0 }
  !salto { print }
' "$cabecera" >"$tmp/app.h"
if ! cmp -s "$tmp/app.h" "$cabecera"; then
  if [ "$escribir" = 1 ]; then
    cp "$tmp/app.h" "$cabecera"
    echo "app.h: mapa reescrito desde cableado.txt"
  else
    echo "app.h: el mapa no es el de cableado.txt (comprobar_cableado.sh --escribir lo rehace):"
    diff "$cabecera" "$tmp/app.h" | sed 's/^/  /' | head -40
    estado=1
  fi
fi
exit "$estado"
