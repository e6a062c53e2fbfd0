#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test suite:
# the C++ suites through ctest, then the front-end and end-to-end suites
# on node's test runner where they exist.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
node --test tests/js/
