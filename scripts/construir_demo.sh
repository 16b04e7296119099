#!/usr/bin/env bash
# Builds what scripts/demo.sh runs: the program and the demo's server, in Release, in build-demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/instalar_dependencias.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_TESTS=ON -DKUVO_BENCH=OFF >/dev/null
cmake --build build-demo --target kuvotv xtream_demo
