#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test; the ones that need a display run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/instalar_dependencias.sh
# The benchmarks are compiled here too, so that they cannot rot; they reuse this tree's libraries.
# Their figures come from a Release build.
cmake -S . -B build-pruebas -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_BENCH=ON >/dev/null
cmake --build build-pruebas
export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Tests never reach the desktop's session bus (libVLC's screensaver inhibitor would start
# dbus-launch, which can hang the video output).
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/kuvo-pruebas-bus"
# Each window test counts two cores but mostly waits on real time: on a machine of two or three
# cores ctest may still run two of them side by side.
trabajos=$(nproc)
[ "$trabajos" -ge 4 ] || trabajos=4
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build-pruebas --output-on-failure -j "$trabajos" "$@"

# Code shared between threads, under ThreadSanitizer: the worker pools and the UI queue, the
# media worker, profile sync, the TV follower and the sports tables.
cmake -S . -B build-hilos -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_TSAN=ON -DKUVO_BENCH=OFF >/dev/null
cmake --build build-hilos --target pruebas_hilos_nucleo pruebas_hilos
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/soporte/tsan.supp"
./build-hilos/tests/pruebas_hilos_nucleo
./build-hilos/tests/pruebas_hilos --gtest_filter='Worker.*:Sincronizacion.*:SeguidorTest.*:Concurrencia*'
