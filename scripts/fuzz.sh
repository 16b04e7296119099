#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs one target, or all of them one after another, for the given seconds.
#
#   ./scripts/fuzz.sh <target|all> <seconds> [extra libFuzzer options...]
#
# Each run starts from the target's corpus in fuzz/corpus/<target>/ and adds what it finds to a
# work corpus outside the repository (KUVO_FUZZ_TRABAJO, default ~/.cache/kuvotv-fuzz/<target>).
# A crash leaves its input in that folder's "hallazgos/"; copy it into fuzz/corpus/<target>/
# once mended, so that the test command replays it. Jobs: KUVO_FUZZ_JOBS (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "uso: $0 <objetivo|all> <segundos> [opciones de libFuzzer...]" >&2
  echo "objetivos: $(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
objetivo=$1
segundos=$2
shift 2

./scripts/instalar_dependencias.sh
faltan=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi

if [ "$objetivo" = all ]; then
  objetivos=$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
else
  [ -f "fuzz/$objetivo.cpp" ] || { echo "no existe fuzz/$objetivo.cpp" >&2; exit 2; }
  objetivos=$objetivo
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKUVO_FUZZ=ON -DKUVO_TESTS=OFF -DKUVO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${KUVO_FUZZ_JOBS:-4}" --target $(for o in $objetivos; do printf 'fuzz_%s ' "$o"; done)

trabajo_base=${KUVO_FUZZ_TRABAJO:-$HOME/.cache/kuvotv-fuzz}
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
estado=0
for o in $objetivos; do
  trabajo=$trabajo_base/$o
  mkdir -p "$trabajo/corpus" "$trabajo/hallazgos"
  diccionario=()
  [ -f "fuzz/$o.dict" ] && diccionario=(-dict="fuzz/$o.dict")
  echo "== $o: $segundos s, corpus de trabajo $trabajo/corpus"
  ./build-fuzz/fuzz/fuzz_"$o" "$trabajo/corpus" "fuzz/corpus/$o" -max_total_time="$segundos" \
    -artifact_prefix="$trabajo/hallazgos/" -rss_limit_mb=4096 -timeout=25 -max_len=65536 -print_final_stats=1 \
    "${diccionario[@]}" "$@" || estado=1
done
exit $estado
