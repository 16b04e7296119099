#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test; the ones that need a display run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/instalar_dependencias.sh
# The benchmarks are compiled here too, so that they cannot rot; they reuse this tree's libraries.
# Their figures come from a Release build.
./scripts/configurar_pruebas.sh
cmake --build build-pruebas
export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Tests never reach the desktop's session bus (libVLC's screensaver inhibitor would start
# dbus-launch, which can hang the video output).
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/kuvo-pruebas-bus"
# Code shared between threads goes under ThreadSanitizer: the worker pools and the UI queue, the
# media worker, profile sync, the TV follower and the sports tables. Its tree builds while the
# tests below run, at the lowest priority: the window tests spend most of their time waiting on
# real time, and the build takes only what they leave idle.
cmake -S . -B build-hilos -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_TSAN=ON -DKUVO_BENCH=OFF >/dev/null
nucleos=$(nproc)
compilaciones=$(( (nucleos + 1) / 2 ))
[ "$compilaciones" -ge 2 ] || compilaciones=2
setsid ./scripts/al_fondo.sh cmake --build build-hilos --target pruebas_hilos_nucleo pruebas_hilos -j "$compilaciones" \
  >build-hilos/construccion.log 2>&1 &
hilos=$!
# In a process group of its own, so that a failed run stops the whole build.
trap 'kill -- -"$hilos" 2>/dev/null || true' EXIT

# Each window test counts two cores but keeps about half of one busy, waiting on real time the
# rest: on a small machine ctest still runs three of them side by side.
trabajos=$nucleos
[ "$trabajos" -ge 6 ] || trabajos=6
# -noreset: when its last client leaves, an X server starts afresh and drops the connections
# still being set up, so a test that opens the display then would find none.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --test-dir build-pruebas --output-on-failure -j "$trabajos" "$@"
if ! wait "$hilos"; then
  cat build-hilos/construccion.log
  exit 1
fi

export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/soporte/tsan.supp"
./build-hilos/tests/pruebas_hilos_nucleo
./build-hilos/tests/pruebas_hilos --gtest_filter='Worker.*:Sincronizacion.*:SeguidorTest.*:Concurrencia*'
