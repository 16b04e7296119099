#!/usr/bin/env bash
# Configures the test build (AddressSanitizer + UndefinedBehaviorSanitizer) in build-pruebas, as
# the test command builds it: without the benchmarks. Further cmake options go after it, e.g.
# -DKUVO_BENCH=ON for the tools that read every source's command line.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-pruebas -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_BENCH=OFF "$@" >/dev/null
