#!/usr/bin/env bash
# Configures the test build (AddressSanitizer + UndefinedBehaviorSanitizer, with the benchmarks)
# in build-pruebas, as the test command builds it. clang compiles it: with both sanitizers it
# takes about a fifth less processor time than GCC, which compiles the other builds.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-pruebas -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_BENCH=ON -DKUVO_PCH=ON \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
