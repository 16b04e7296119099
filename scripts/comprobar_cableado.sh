#!/bin/sh
# Checks the window floor's wiring against its table, src/app/ventana/cableado.txt: each feature,
# what it owns, its files, the neighbours it may call and the ones App hands it. It reads the
# window code (src/main.cpp, src/ui, every src/<folder>/ventana/) as the compiler's tokens do:
# comments and string literals are blanked, and a call may be split over lines or spaced
# (`app_` then `.guia()`, `guia ()`). It fails when
#  - a file calls a neighbour (`x.sesion()`, `x->guia()`, or App's own `guia_->`) that its
#    feature's "calls" line does not list;
#  - App's constructor hands a feature a neighbour in a lambda (`[p = pip_.get()]` inside the
#    call on that feature, `emergentes_->conectar(...)`; a lambda held by App itself when no
#    feature receives it) that the feature's "gets" line does not list;
#  - a lambda captures a neighbour in any other form (`&s = *x_`, `s{x_.get()}`, `&x_`), a
#    command handed to a feature captures the whole object (`this`, `&`, `=`), or an accessor
#    is named through its class (`app_.App::guia()`, `&App::guia`): the table would not see it;
#  - a window file belongs to no feature, or to two;
#  - a feature lists a neighbour none of its files calls or is handed, or a file pattern that
#    matches nothing;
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
printf '%s\n' '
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
  # The items of a capture list, split at the commas outside brackets and parentheses.
  function partir(l, piezas,    i, c, hondo, n, t) {
    n = 0; hondo = 0; t = ""
    for (i = 1; i <= length(l); i++) {
      c = substr(l, i, 1)
      if (c == "(" || c == "{" || c == "[") hondo++
      else if (c == ")" || c == "}" || c == "]") hondo--
      if (c == "," && hondo == 0) { piezas[++n] = t; t = ""; continue }
      t = t c
    }
    if (t ~ /[^[:space:]]/) piezas[++n] = t
    return n
  }
  # Where statements end in texto: every ";", "{" or "}" outside parentheses (the body of a
  # lambda inside a call is part of the statement of that call).
  function limites(    i, n, c, hondo) {
    nlim = 0; hondo = 0; n = length(texto)
    for (i = 1; i <= n; i++) {
      c = substr(texto, i, 1)
      if (c == "(") hondo++
      else if (c == ")") hondo--
      else if (hondo == 0 && (c == ";" || c == "{" || c == "}")) lim[++nlim] = i
    }
  }
  # The table: "feature <Class> <accessor>..." opens an entry; "owns", "files", "calls" and
  # "gets" lines belong to the entry above them and may repeat.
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
    else if ($1 == "gets") { for (i = 2; i <= NF; i++) { ng[ne]++; recibe[ne, ng[ne]] = $i; puede_recibir[ne, $i] = 1 } }
    else fallo("cableado.txt:" FNR ": clave desconocida " $1)
    next
  }
  END {
    for (e = 1; e <= ne; e++) {
      for (j = 1; j <= nl[e]; j++) {
        c = llama[e, j]
        if (c != "*" && !(c in dueno_acc)) fallo("cableado.txt: " nombre[e] " llama a " c ", que no es una feature")
      }
      for (j = 1; j <= ng[e]; j++)
        if (!(recibe[e, j] in dueno_acc)) fallo("cableado.txt: " nombre[e] " recibe " recibe[e, j] ", que no es una feature")
    }
    accs = ""
    for (a in dueno_acc) accs = accs (accs == "" ? "" : "|") a
    sp = "[[:space:]]*"
    llamada = "[][A-Za-z_0-9)]" sp "(\\.|->)" sp "(" accs ")" sp "\\(" sp "\\)"
    campo = "(^|[^A-Za-z_0-9.>[:space:]])" sp "(" accs ")_" sp "(->|\\.)"
    captura = "[[,]" sp "[A-Za-z_][A-Za-z_0-9]*" sp "=" sp "(" accs ")_" sp "\\." sp "get" sp "\\(" sp "\\)"
    receptor_re = "(^|[^A-Za-z_0-9.>[:space:]])" sp "(" accs ")_" sp "->"
    # The capture list of a lambda: "[" where an expression starts, "]" before its parameters or body.
    lista_captura = "(^|[(,={:;?])" sp "\\[[^][]*\\]" sp "(\\(|\\{|mutable)"
    campo_suelto = "(^|[^A-Za-z_0-9])(" accs ")_([^A-Za-z_0-9]|$)"
    captura_leida = "^" sp "[A-Za-z_][A-Za-z_0-9]*" sp "=" sp "(" accs ")_" sp "\\." sp "get" sp "\\(" sp "\\)" sp "$"
    todo_capturado = "^" sp "(this|\\*" sp "this|&|=)" sp "$"
    calificada = "(^|[^A-Za-z_0-9])App" sp "::" sp "(" accs ")([^A-Za-z_0-9]|$)"
    definicion = "^" sp "\\(" sp "\\)" sp "(const)?" sp "\\{"
    while ((getline rel < lista) > 0) {
      e = 0
      for (k = 1; k <= ne; k++)
        for (j = 1; j <= np[k]; j++)
          if (rel ~ patron(pat[k, j])) {
            if (e && e != k) fallo(rel ": en dos features, " nombre[e] " y " nombre[k])
            e = k
            usado_pat[k, j] = 1
          }
      if (!e) fallo(rel ": no es de ninguna feature de cableado.txt")
      leer(src rel)
      # The earliest call or field of the text, one after another.
      resto = texto
      pos = 0
      while (1) {
        p1 = match(resto, llamada); s1 = RSTART; l1 = RLENGTH
        p2 = match(resto, campo); s2 = RSTART; l2 = RLENGTH
        if (!p1 && !p2) break
        if (p1 && (!p2 || s1 <= s2)) {
          trozo = substr(resto, s1, l1); ini = s1; resto = substr(resto, s1 + l1); pos += s1 + l1 - 1
          sub(/[[:space:]]*\([[:space:]]*\)$/, "", trozo); sub(/.*(\.|->)[[:space:]]*/, "", trozo)
        } else {
          trozo = substr(resto, s2, l2); ini = s2; resto = substr(resto, s2 + l2); pos += s2 + l2 - 1
          sub(/_[[:space:]]*(->|\.)$/, "", trozo); sub(/^[^A-Za-z_]*/, "", trozo)
        }
        sub(/[[:space:]].*$/, "", trozo)
        destino = dueno_acc[trozo]
        if (!e || destino == e) continue
        llamado[e, destino] = 1
        if (!puede[e, "*"] && !puede[e, primario[destino]])
          fallo(rel ":" linea_de(pos) ": " nombre[e] " llama a " primario[destino] ", que cableado.txt no le permite")
      }
      # The neighbours handed to a feature in a lambda: the statement that holds the capture
      # names its receiver first (`barra_tv_->al_enviar([b = ...])`), or App holds it.
      resto = texto
      pos = 0
      limites_hechos = 0
      while (match(resto, captura)) {
        trozo = substr(resto, RSTART, RLENGTH)
        ini = pos + RSTART
        resto = substr(resto, RSTART + RLENGTH); pos = ini + RLENGTH - 1
        sub(/_[[:space:]]*\.[[:space:]]*get.*$/, "", trozo); sub(/.*=[[:space:]]*/, "", trozo)
        dado = dueno_acc[trozo]
        if (!limites_hechos) { limites(); limites_hechos = 1 }
        desde = 0
        for (k = 1; k <= nlim && lim[k] < ini; k++) desde = lim[k]
        frase = substr(texto, desde + 1, ini - desde - 1)
        quien = 1
        if (match(frase, receptor_re)) {
          r = substr(frase, RSTART, RLENGTH); sub(/_[[:space:]]*->$/, "", r); sub(/^[^A-Za-z_]*/, "", r)
          quien = dueno_acc[r]
        }
        if (quien == dado) continue
        recibido[quien, dado] = 1
        if (!puede_recibir[quien, primario[dado]])
          fallo(rel ":" linea_de(ini) ": App le da a " nombre[quien] " una orden de " primario[dado] ", que la linea gets de cableado.txt no lista")
      }
      # Any other capture of a neighbour escapes the table: a reference or a copy of the
      # field, braces, parentheses, or the whole object (`this`, `&`, `=`) in a command App
      # hands to a feature.
      resto = texto
      pos = 0
      while (match(resto, lista_captura)) {
        trozo = substr(resto, RSTART, RLENGTH)
        ini = pos + RSTART
        resto = substr(resto, RSTART + RLENGTH); pos = ini + RLENGTH - 1
        sub(/^[^[]*\[/, "", trozo); sub(/\][^]]*$/, "", trozo)
        if (!limites_hechos) { limites(); limites_hechos = 1 }
        desde = 0
        for (k = 1; k <= nlim && lim[k] < ini; k++) desde = lim[k]
        frase = substr(texto, desde + 1, ini - desde)
        a_feature = match(frase, receptor_re)
        n = partir(trozo, piezas)
        for (k = 1; k <= n; k++) {
          if (piezas[k] ~ campo_suelto && piezas[k] !~ captura_leida)
            fallo(rel ":" linea_de(ini) ": una captura que cableado.txt no lee (" piezas[k] "): se escribe nombre = x_.get()")
          else if (a_feature && piezas[k] ~ todo_capturado)
            fallo(rel ":" linea_de(ini) ": una orden para una feature que captura " piezas[k] ": se escribe nombre = x_.get()")
        }
      }
      # A call qualified by its class, or a pointer to an accessor, escapes the call rule.
      resto = texto
      pos = 0
      while (match(resto, calificada)) {
        ini = pos + RSTART
        resto = substr(resto, RSTART + RLENGTH - 1); pos = ini + RLENGTH - 2
        if (resto ~ definicion) continue
        fallo(rel ":" linea_de(ini) ": un acceso a una feature calificado por App:: que la regla de llamadas no ve")
      }
    }
    for (e = 1; e <= ne; e++) {
      for (j = 1; j <= np[e]; j++) if (!usado_pat[e, j]) fallo("cableado.txt: " nombre[e] ": ningun archivo es " pat[e, j])
      for (j = 1; j <= nl[e]; j++) {
        c = llama[e, j]
        if (c != "*" && (c in dueno_acc) && !llamado[e, dueno_acc[c]])
          fallo("cableado.txt: " nombre[e] " puede llamar a " c ", y ninguno de sus archivos lo hace")
      }
      for (j = 1; j <= ng[e]; j++) {
        c = recibe[e, j]
        if ((c in dueno_acc) && !recibido[e, dueno_acc[c]])
          fallo("cableado.txt: " nombre[e] " recibe " c ", y App no se lo da")
      }
    }
    # The map for app.h.
    for (e = 1; e <= ne; e++) {
      vecinos = ""
      for (j = 1; j <= nl[e]; j++) vecinos = vecinos (j > 1 ? ", " : "") (llama[e, j] == "*" ? "every feature" : llama[e, j])
      printf "%s", envolver("//   " nombre[e] ": ", "//     ", posee[e]) > mapa
      printf "%s", envolver("//     -> ", "//        ", (vecinos == "" ? "(none)" : vecinos)) > mapa
      dados = ""
      for (j = 1; j <= ng[e]; j++) dados = dados (j > 1 ? ", " : "") recibe[e, j]
      if (dados != "") printf "%s", envolver("//     <- App hands it: ", "//        ", dados) > mapa
    }
    close(mapa)
    exit (fallos ? 1 : 0)
  }
' >"$tmp/programa.awk"
awk -v src="$src/" -v lista="$tmp/archivos" -v mapa="$tmp/mapa" -v NOTA=" " -f "$(dirname "$0")/lector_cpp.awk" \
  -f "$tmp/programa.awk" "$tabla" || estado=1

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
