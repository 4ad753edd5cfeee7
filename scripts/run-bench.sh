#!/usr/bin/env bash
# Runs every benchmark executable in the build folder; each ends with BENCH lines.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
status=0
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
