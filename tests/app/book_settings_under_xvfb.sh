#!/usr/bin/env bash
# The book settings and creep windows in the real program under Xvfb, reached
# through the Setup menu on the example book: a screenshot of each tab of
# "Imposition Setup", of the creep window from its Options tab and from the
# menu. Cancel and Close leave the example's book settings as they were.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=book-settings-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_program

file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle

# Book Settings.., the first item.
setup_menu Down
book=$(wait_window "Imposition Setup")
wait_idle
import -window "$book" "$shots/book-settings-page.png"
xdotool key ctrl+Tab
sleep 1
import -window "$book" "$shots/book-settings-paper.png"
xdotool key ctrl+Tab
sleep 1
import -window "$book" "$shots/book-settings-options.png"

# Creep on, then Creep Setup.. beside it.
creep_box=$(xdotool search --onlyvisible --name "Imposition Setup" | head -1)
xdotool mousemove --window "$creep_box" 224 145 click 1
sleep 1
xdotool mousemove --window "$creep_box" 445 145 click 1
creep=$(other_than "$main" "$book")
wait_idle
import -window "$creep" "$shots/creep-from-book-settings.png"
xdotool key Escape
sleep 1
# Cancel puts the creep switch back.
xdotool key Escape
sleep 1
[ -z "$(window "Imposition Setup")" ] || fail "Cancel left the book settings open"

# Creep Setup.., fourth from the bottom of the menu.
setup_menu Up Up Up Up
creep=$(other_than "$main")
wait_idle
import -window "$creep" "$shots/creep-from-menu.png"
xdotool key Escape
sleep 1

file_menu Up
wait_quit
echo "screenshots: $shots/book-settings-*.png $shots/creep-*.png"
