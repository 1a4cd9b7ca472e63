#!/usr/bin/env bash
# Pictures of every page the driver can open (content/pages.txt) on each screen
# the game is laid out for, tiled into one contact sheet per screen:
# docs/screenshots/contact-sheet-WIDTHxHEIGHT.jpg (or into the folder given).
# Phones are taken with a notch (--notch), shaded red on the sheet.
# Needs a release build (scripts/build.sh release) and Mesa's software GL.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
jobs=${JOBS:-3}
ext=${EXT:-jpg}  # or png
game=./build/apextide
sheet=./build/apex_sheet
[ -x "$game" ] && [ -x "$sheet" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One script per page: the welcome gift claimed, the page's lines, a screenshot.
awk -v dir="$work" '
  /^#/ || /^$/ { next }
  /^page / { n++; name = substr($0, 6); file = sprintf("%s/%02d.txt", dir, n);
             printf "%s\n", name > sprintf("%s/%02d.name", dir, n);
             printf "store set-str IsGotWelcomeGift true\n" > file; next }
  /^shows / { next }
  { print >> file }
' content/pages.txt

shoot() {  # page width height insets
  local page=$1 w=$2 h=$3 insets=$4
  local script=$work/$page.txt shot=$work/$page-${w}x$h.png
  { cat "$script"; echo "screenshot $shot"; } > "$work/$page-${w}x$h.run"
  # A quiet first scene, so the page's own lines open everything as on a fresh launch.
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$work/data-$page-$w" \
    --scene PushController --width "$w" --height "$h" --safe-area "$insets" \
    --script "$work/$page-${w}x$h.run" > "$work/$page-${w}x$h.log" 2>&1 ||
    echo "page $(cat "$work/$page.name") at ${w}x$h: the run failed (see its log)" >&2
}
export -f shoot
export work game

for size in "2400 1080 132,0,132,63" "1920 1080 132,0,132,63" "2732 2048 0,0,0,0" "1280 720 0,0,0,0"; do
  read -r w h insets <<< "$size"
  for f in "$work"/*.name; do basename "$f" .name; done |
    xargs -P "$jobs" -I{} bash -c "shoot {} $w $h $insets"
  args=()
  for f in "$work"/*.name; do
    page=$(basename "$f" .name)
    [ -f "$work/$page-${w}x$h.png" ] && args+=("$(cat "$f")=$work/$page-${w}x$h.png")
  done
  label="${w} x ${h}"
  [ "$insets" != "0,0,0,0" ] && label="$label, notch $insets"
  "$sheet" "$out/contact-sheet-${w}x$h.$ext" "Apex Tide: every page at $label" 400 5 --insets "$insets" "${args[@]}"
done
