#!/usr/bin/env bash
# Builds the front end (when present) and the native program into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f scripts/build-frontend.mjs ]; then
  node scripts/build-frontend.mjs
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
