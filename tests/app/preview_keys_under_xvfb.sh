#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager on a fresh home and
# works the sheet preview from the keyboard alone: Tab brings the focus to
# the preview and picks its first page, Ctrl+Right sent as one chord five
# times moves that page, Alt+Right opens the folding gap editor on the gap
# right of it (kept as a screenshot) and Escape closes it; the job saved
# with Ctrl+S as a job of its own holds the page moved five steps.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=preview-keys-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager
start_program

file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
job=$(find "$HOME" -name 'Book Example.tfdd' | head -1)
[ -n "$job" ] || fail "the example job is nowhere under the home"
shift_sum() { sqlite3 "$job" "SELECT printf('%.6f', total(abs(PageShiftX)) + total(abs(PageShiftY))) FROM LinkSettings"; }

# The selected page is drawn inside a dark blue band: its pixels on screen.
selection_pixels() {
  import -window "$main" "$work/tab.png"
  convert "$work/tab.png" -fuzz 4% -fill black +opaque 'rgb(0,70,190)' -fill white -opaque 'rgb(0,70,190)' \
    -format '%[fx:round(mean*w*h)]' info:
}
# Tab on from where the window put the focus until a page is picked.
picked=
for _ in $(seq 40); do
  xdotool key Tab
  sleep 0.3
  if [ "$(selection_pixels)" -gt 200 ]; then picked=1; break; fi
done
[ -n "$picked" ] || fail "Tab never picked a page of the preview"
import -window "$main" "$shots/preview-keys-page-picked.png"

before=$(shift_sum)
for _ in 1 2 3 4 5; do
  xdotool key ctrl+Right
  sleep 0.1
done
wait_idle
xdotool key alt+Right
gap=$(wait_window '^Edit Vertical Gap')
wait_idle
import -window root "$shots/preview-keys-gap-editor.png"
xdotool key Escape
for _ in $(seq 20); do [ -z "$(window '^Edit Vertical Gap')" ] && break; sleep 0.5; done
[ -z "$(window '^Edit Vertical Gap')" ] || fail "the gap editor stays open"
# A file holds the edits once the job is saved: the example is saved as a
# job of its own.
xdotool key ctrl+s
wait_window '^Save your Imposition Layout$' >/dev/null
sleep 0.5
xdotool key ctrl+a type "$HOME/Nudged.tfdd"
xdotool key Return
wait_window '^Nudged.tfdd$' >/dev/null
job=$HOME/Nudged.tfdd
after=$(shift_sum)
# The default nudge is a millimetre, in points.
moved=$(awk -v a="$after" -v b="$before" 'BEGIN { printf "%.2f", (a - b) / 2.83464566929134 }')
[ "$moved" = "5.00" ] || fail "five Ctrl+Right chords moved the page $moved steps"

echo "screenshot: $shots/preview-keys-gap-editor.png"
