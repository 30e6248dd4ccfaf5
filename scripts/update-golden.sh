#!/usr/bin/env bash
# Rebuilds the Debug test configuration and runs the test suites that compare screens with golden
# screenshots (their names end in "Golden"), each writing its screen over the golden one in
# tests/golden. Review the difference (git diff --stat tests/golden, and look at the pictures)
# before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZQ_UPDATE_GOLDEN=1
scripts/test.sh -R "Golden$"
