#!/usr/bin/env bash
# The page item editor, its marks and bleed window and the preferences in
# the real program under Xvfb, reached as a printer would on the example
# book: a page clicked in the sheet preview, then Setup > Page Properties..
# and its "Crop Mark && Bleed Setup.." button, and another page
# double-clicked; Setup > Preferences.. with its
# Marks and Color Strips tabs. A screenshot of each; Cancel leaves the job
# unchanged. Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=page-properties-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_program

file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle

# Preferences.., third of the enabled items while no page is selected.
setup_menu Down Down Down
prefs=$(other_than "$main")
wait_idle
# The tabs by their titles.
xdotool mousemove --window "$prefs" 104 33 click 1
sleep 1
import -window "$prefs" "$shots/preferences-marks.png"
xdotool mousemove --window "$prefs" 181 33 click 1
sleep 1
import -window "$prefs" "$shots/preferences-color-strips.png"
xdotool key Escape
sleep 1

# A page of the sheet: the preview centres the sheet right of the left
# panel; the first page cell lies left of the sheet's middle.
window_size "$main"
xdotool mousemove --window "$main" $((width / 2 - 60)) $((height / 2)) click 1
sleep 1
wait_idle
import -window "$main" "$shots/page-selected.png"
# Page Properties.., now enabled, third in the menu.
setup_menu Down Down Down
item=$(wait_window "Page Properties")
wait_idle
import -window "$item" "$shots/page-properties.png"
# The marks and bleed button, below the binding edge box.
xdotool mousemove --window "$item" 300 205 click 1
marks=$(wait_window "Marks & Bleed Settings")
wait_idle
import -window "$marks" "$shots/marks-and-bleed.png"
# "Custom Marks" and "Custom Bleed" open their areas.
xdotool mousemove --window "$marks" 31 25 click 1
xdotool mousemove --window "$marks" 300 25 click 1
sleep 1
import -window "$marks" "$shots/marks-and-bleed-custom.png"
xdotool key Escape
sleep 1
[ -z "$(window "Marks & Bleed Settings")" ] || fail "Escape left the marks and bleed window open"
# The focus stays with the closed window without a window manager: the
# editor's Cancel button by the pointer.
xdotool mousemove --window "$item" 396 288 click 1
sleep 1
[ -z "$(window "Page Properties")" ] || fail "Cancel left the page properties open"

# A double click on the other page of the sheet opens its properties.
xdotool mousemove --window "$main" $((width / 2 + 220)) $((height / 2)) click --repeat 2 --delay 80 1
item=$(wait_window "Page Properties")
wait_idle
import -window "$item" "$shots/page-properties-double-click.png"
xdotool mousemove --window "$item" 396 288 click 1
sleep 1
[ -z "$(window "Page Properties")" ] || fail "Cancel left the page properties open"

file_menu Up
wait_quit
echo "screenshots: $shots/preferences-*.png $shots/page-*.png $shots/marks-and-bleed*.png"
