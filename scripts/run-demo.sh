#!/usr/bin/env bash
# `make run`: one whole offline race headless on a scratch profile in the build folder, then
# the profile it paid into. RACE_ARGS adds options (`make run RACE_ARGS="--track 4 --seed 9"`).
set -euo pipefail
bin=${1:-build/gridline}
profile="$(dirname "$bin")/demo/profile.db"
mkdir -p "$(dirname "$profile")"
"$bin" --version
echo
# shellcheck disable=SC2086
"$bin" --profile "$profile" race ${RACE_ARGS:-}
echo
echo "profile $profile:"
"$bin" --profile "$profile" profile show
