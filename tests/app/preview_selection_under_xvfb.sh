#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh home and picks in the sheet
# preview as a printer would: shows the example book, clicks its left page
# (kept as a screenshot, with the signature list filled), opens Setup > Page
# Properties.. on it, and double-clicks the right page, which opens the page
# item editor again. Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=preview-selection-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_program

file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
# The sheet is fitted right of the left panel, between the top and bottom
# strips; its two pages lie either side of the middle.
window_size "$main"
left_x=$((155 + (width - 155) * 3 / 10))
right_x=$((155 + (width - 155) * 7 / 10))
page_y=$((33 + (height - 53) * 2 / 5))
xdotool mousemove --window "$main" "$left_x" "$page_y" click 1
wait_idle
import -window "$main" "$shots/main-window-page-selected.png"

editor_closes() {
  xdotool key Escape
  for _ in $(seq 20); do [ -z "$(window '^Page Properties$')" ] && return 0; sleep 0.5; done
  fail "the page item editor stays open"
}
# Setup: Book Settings, PDF Links Setup, Page Properties.
setup_menu Down Down Down
wait_window '^Page Properties$' >/dev/null
wait_idle
import -window root "$shots/page-properties-from-selection.png"
editor_closes
wait_idle

xdotool mousemove --window "$main" "$right_x" "$page_y" click --repeat 2 --delay 80 1
wait_window '^Page Properties$' >/dev/null
wait_idle
import -window root "$shots/page-properties-from-double-click.png"
editor_closes
echo "screenshot: $shots/main-window-page-selected.png"
