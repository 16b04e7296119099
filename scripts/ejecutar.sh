#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/instalar_dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_TESTS=OFF -DKUVO_BENCH=OFF >/dev/null
cmake --build build --target kuvotv
exec ./build/kuvotv "$@"
