#!/usr/bin/env bash
# Builds what scripts/demo.sh runs: the program and the demo's server, in Release, in build-demo.
# Each target's sources compile in batches, which takes half the time of a build file by file
# (CI proves apart that each file also compiles alone).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/instalar_dependencias.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_TESTS=ON -DKUVO_BENCH=OFF -DKUVO_LOTES=ON >/dev/null
cmake --build build-demo --target kuvotv xtream_demo
