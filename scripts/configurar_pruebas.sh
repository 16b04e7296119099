#!/usr/bin/env bash
# Configures the test build (AddressSanitizer + UndefinedBehaviorSanitizer, with the benchmarks)
# in build-pruebas, as the test command builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-pruebas -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_BENCH=ON >/dev/null
