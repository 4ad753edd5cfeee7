#!/usr/bin/env bash
# `make run`: what the game can show headless so far, on a scratch profile in the build folder.
set -euo pipefail
bin=${1:-build/gridline}
profile="$(dirname "$bin")/demo/profile.db"
mkdir -p "$(dirname "$profile")"
"$bin" --version
echo
"$bin" tracks
echo
"$bin" cars
echo
echo "profile $profile:"
"$bin" --profile "$profile" profile show
