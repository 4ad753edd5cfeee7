#!/usr/bin/env bash
# `make run`: one whole offline race headless on a fresh scratch profile, then the profile it
# paid into. The profile is new every time, so every run prints the same race. RACE_ARGS adds
# options (`make run RACE_ARGS="--track 4 --seed 9"`).
set -euo pipefail
bin=$(realpath "${1:-build/gridline}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gridline-demo.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Named relative to the scratch folder, so the printed path is the same every run too.
cd "$scratch"
profile=profile.db
"$bin" --version
echo
# shellcheck disable=SC2086
"$bin" --profile "$profile" race ${RACE_ARGS:-}
echo
"$bin" --profile "$profile" profile show
