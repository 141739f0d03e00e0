#!/usr/bin/env bash
# The new-book flow in the real program under Xvfb: File > Create New Book
# Layout.. shows "Create a New Book", Create makes the book and shows "What
# to do Next"; Commands > Apply Auto Pagination.. shows the window again for
# the new job, and Cancel leaves it. A screenshot of each.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=pagination-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_program

# Create New Book Layout.., the second item.
file_menu Down Down
pagination=$(wait_window "Create a New Book")
wait_idle
import -window "$pagination" "$shots/pagination-new-book.png"
# The preview's Back button, below the picture at the right.
xdotool mousemove --window "$pagination" 627 217 click 1
sleep 1
import -window "$pagination" "$shots/pagination-new-book-back.png"
# Return over the Back button, which the click left with the focus, would
# press Back; from a field Return is Create.
xdotool mousemove --window "$pagination" 180 94 click 1
sleep 0.5
xdotool key Return
next=$(wait_window "What to do Next")
wait_idle
[ -z "$(window "Create a New Book")" ] || fail "Create left the window open"
import -window "$next" "$shots/pagination-next-steps.png"
import -window root "$shots/pagination-new-job.png"

# Apply Auto Pagination.., the first item of the menu left of Setup.
menu_at 225 Left
pagination=$(wait_window "Create a New Book")
wait_idle
import -window "$pagination" "$shots/pagination-open-job.png"
xdotool key Escape
sleep 1
[ -z "$(window "Create a New Book")" ] || fail "Cancel left the window open"
echo "screenshots: $shots/pagination-*.png"
