#!/usr/bin/env bash
# How long CI takes from cold on a two-core machine: clones the committed HEAD afresh, runs
# .ci/run in it on cores 0 and 1 (or the two that KUVO_NUCLEOS names, "2,3") with ccache off,
# and prints
#   ci_frio_2nucleos_s <seconds>
# then the time of each phase (build; the tests, beside which the ThreadSanitizer tree, the
# Release demo build and the parse of files on their own; what the ThreadSanitizer build still
# took after them; the ThreadSanitizer tests; what the demo's build and the parse still took;
# the demo's start) and the 15 slowest tests.
# Not part of the test command. Other work on the machine slows it: run it on an idle machine
# for a figure to compare. The clone is removed unless KUVO_CONSERVAR is set.
#   scripts/tiempo_ci.sh [commit]
set -uo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kuvo_tiempo_ci_XXXXXX") || exit 1
[ -n "${KUVO_CONSERVAR:-}" ] || trap 'rm -rf "$tmp"' EXIT

git clone --quiet --no-checkout "$raiz" "$tmp/kuvo" || exit 1
git -C "$tmp/kuvo" checkout --quiet --detach "$(git -C "$raiz" rev-parse "$commit")" || exit 1

# Each command of the test scripts is traced on a descriptor of its own and stamped with the
# time it arrives, so the phases can be told apart without touching the scripts. Every bash
# turns its tracing on from a start-up file and takes no other option of its caller: exported
# shell options would hand the scripts' errexit to every bash below them.
exec 9> >(while IFS= read -r linea; do printf '%s %s\n' "$EPOCHREALTIME" "$linea"; done >"$tmp/traza")
echo 'set -x' >"$tmp/trazar.sh"
export CCACHE_DISABLE=1 BASH_XTRACEFD=9 BASH_ENV="$tmp/trazar.sh"
inicio=$EPOCHREALTIME
(
  cd "$tmp/kuvo" || exit 1
  exec taskset -c "${KUVO_NUCLEOS:-0,1}" ./.ci/run
) >"$tmp/salida.log" 2>&1
rc=$?
fin=$EPOCHREALTIME
exec 9>&-
sleep 1  # the stamping loop writes its last lines

# The start of the first traced command after `desde` that holds `patron`, else the end; with a
# third argument, strictly after `desde`.
momento() {
  awk -v p="$1" -v d="${2:-0}" -v e="${3:-}" -v f="$fin" '($1 > d || ($1 == d && e == "")) && index($0, p) {
    print $1; hallado = 1; exit } END { if (!hallado) print f }' "$tmp/traza"
}
t_build=$(momento "cmake -S . -B build-pruebas")
t_ctest=$(momento "xvfb-run" "$t_build")
t_espera=$(momento "+ wait " "$t_ctest")  # the tests are over; the ThreadSanitizer build may not be
t_hilos=$(momento "./build-hilos/tests/pruebas_hilos_nucleo" "$t_ctest")
t_entrega=$(momento "+ wait " "$t_hilos")  # what the demo's build still takes after the tests
t_aislados=$(momento "+ wait " "$t_entrega" estricto)  # and the parse of files on their own
t_demo=$(momento "comprobar_demo.sh" "$t_aislados")

awk -v a="$inicio" -v b="$fin" 'BEGIN { printf "ci_frio_2nucleos_s %.0f\n", b - a }'
awk -v i="$inicio" -v b="$t_build" -v c="$t_ctest" -v e="$t_espera" -v h="$t_hilos" -v s="$t_aislados" \
  -v n="$t_entrega" -v d="$t_demo" -v f="$fin" 'BEGIN {
  printf "dependencias_s %.0f\n", b - i
  printf "compilacion_s %.0f\n", c - b
  printf "ctest_s %.0f\n", e - c
  printf "espera_arbol_hilos_s %.0f\n", h - e
  printf "pruebas_hilos_s %.0f\n", n - h
  printf "espera_demo_s %.0f\n", s - n
  printf "archivos_solos_s %.0f\n", d - s
  printf "demo_s %.0f\n", f - d
}'
echo "pruebas_mas_lentas:"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$tmp/salida.log" |
  sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -rn | head -n 15 | awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
if [ "$rc" -ne 0 ]; then
  echo "la corrida falló (código $rc); el final de su salida:" >&2
  tail -n 40 "$tmp/salida.log" >&2
fi
exit "$rc"
