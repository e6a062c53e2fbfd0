#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test suite: the C++
# suites through ctest, the front-end suites on node's test runner, then the
# end-to-end tests of the real window under Xvfb (logs and screenshots of
# failures in test-output/e2e/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
node --test tests/js/
node --test --test-concurrency=1 tests/e2e/
