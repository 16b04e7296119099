#!/bin/sh
# Contact sheet of every mask master side by side, for reviewing the art by eye.
#   scripts/hoja_mascaras.sh [build folder (build)] [sheet (<build>/hoja_mascaras.png)] [cell width (400)]
# Builds the masters when they are out of date, then writes one PNG.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build}
hoja=${2:-$build/hoja_mascaras.png}
celda=${3:-400}
cmake --build "$build" -j3 --target mascaras_maestras hoja_mascaras
ASAN_OPTIONS=detect_leaks=0 "$build/src/mascaras/hoja_mascaras" "$build/assets/mascaras" "$hoja" "$celda"
echo "$hoja"
