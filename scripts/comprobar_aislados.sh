#!/usr/bin/env bash
# Checks that every source file that a unity batch groups also compiles on its own: a batch
# includes its files one after another, so a file missing an include of its own still builds
# there when a neighbour brought the header first. Each file is parsed alone (no code is made)
# with its batch's own command line, read from the tree's compile_commands.json.
#   scripts/comprobar_aislados.sh <build folder> [jobs]
set -euo pipefail
arbol=${1:?"uso: $0 <carpeta de construcción> [trabajos]"}
trabajos=${2:-$(nproc)}
[ -f "$arbol/compile_commands.json" ] || { echo "$arbol no tiene compile_commands.json" >&2; exit 2; }

lista=$(mktemp)
trap 'rm -f "$lista"' EXIT
# One line per file: the directory to run in, then the command with the batch replaced by the
# file and the object output dropped.
python3 - "$arbol/compile_commands.json" >"$lista" <<'FIN'
import json, re, shlex, sys
for e in json.load(open(sys.argv[1])):
    lote = e["file"]
    if "/Unity/unity_" not in lote:
        continue
    orden = shlex.split(e["command"])
    # The launcher (ccache) caches nothing for a syntax-only pass.
    if orden and orden[0].endswith("ccache"):
        orden = orden[1:]
    base = []
    saltar = False
    for a in orden:
        if saltar:
            saltar = False
            continue
        if a in ("-o", "-MF", "-MT", "-c"):
            saltar = a != "-c"
            continue
        if a in ("-MD", "-MMD") or a == lote:
            continue
        base.append(a)
    for linea in open(lote):
        m = re.match(r'#include "(.+\.(?:cpp|cc|cxx))"', linea.strip())
        if m:
            print(json.dumps([e["directory"], base + ["-fsyntax-only", m.group(1)]]))
FIN

total=$(wc -l <"$lista")
fallos=$(mktemp)
trap 'rm -f "$lista" "$fallos"' EXIT
# shellcheck disable=SC2016
xargs -d '\n' -P "$trabajos" -n 1 python3 -c '
import json, subprocess, sys
carpeta, orden = json.loads(sys.argv[1])
r = subprocess.run(orden, cwd=carpeta, capture_output=True, text=True)
if r.returncode:
    sys.stdout.write(f"--- {orden[-1]} no compila solo:\n{r.stderr}")
    sys.exit(1)
' <"$lista" >"$fallos" || true
if [ -s "$fallos" ]; then
  cat "$fallos"
  echo "comprobar_aislados: $(grep -c '^--- ' "$fallos") de $total archivos no compilan solos" >&2
  exit 1
fi
echo "comprobar_aislados: los $total archivos de los lotes compilan solos"
