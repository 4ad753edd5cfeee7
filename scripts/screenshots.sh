#!/usr/bin/env bash
# Renders the screenshots in docs/screenshots/ on a virtual display (Xvfb) at 1280x720, each
# on the virtual clock, so they come out the same every time. Usage: scripts/screenshots.sh [BUILD]
set -euo pipefail
build=${1:-build}
out=docs/screenshots
gridline=$(realpath "$build/gridline")
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shot() {  # NAME ARGS...: a fresh profile each, so the pictures don't depend on the last one
  local name=$1
  shift
  rm -f "$scratch"/profile.db*
  echo "screenshot $name" >&2
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$gridline" --profile "$scratch/profile.db" play --width 1280 --height 720 \
    --screenshot "$out/$name.png" "$@" 2>/dev/null
}

printf '700 key down p\n' > "$scratch/pause.txt"
printf '420 key down c\n421 key up c\n' > "$scratch/chase.txt"
printf '250 key down down\n' > "$scratch/reverse.txt"

shot garage-en --lang en --frames 60
shot garage-de --lang de --frames 60
shot race-countdown --track 3 --autoplay --frames 150
shot race-shadows-on --track 3 --autoplay --shadows on --frames 1260
shot race-shadows-off --track 3 --autoplay --shadows off --frames 1260
shot race-chase --track 4 --autoplay --input "$scratch/chase.txt" --frames 900
shot minimap --track 5 --autoplay --frames 2400
shot pause-menu --track 2 --autoplay --input "$scratch/pause.txt" --frames 730
shot final-board --track 1 --autoplay --laps 1 --frames 8600
# The player's car reversing from the grid: 190 m from where it should be, the warning shows.
shot wrong-way --track 0 --input "$scratch/reverse.txt" --frames 6600
