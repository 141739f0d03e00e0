#!/usr/bin/env bash
# Paper Size Setup in the real program under Xvfb with a window manager,
# from the keyboard alone once it is open: Space over a paper ticks its
# Favourite box and the user database holds it, Space again clears it.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=paper-favourite-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager
start_program

file_menu Down Down Down Down Down
wait_window "Book Example.tfdd" >/dev/null
wait_idle

users=$(find "$HOME" -name TFUserPreferences.tfpf | head -1)
[ -n "$users" ] || fail "no user database"
favourites() { sqlite3 "$users" "SELECT group_concat(ID) FROM MediaSettings WHERE FavouriteItem = 1 ORDER BY ID"; }
before=$(favourites)

# Paper Size Setup.., the last item of the Setup menu; the list has the
# focus, the first paper selected. Down to the third paper, then Space.
setup_menu Up
paper=$(wait_window "Paper Size Setup")
wait_idle
xdotool key --delay 200 Down Down space
sleep 1
import -window "$paper" "$shots/paper-favourite-ticked.png"
ticked=$(favourites)
[ "$ticked" != "$before" ] || fail "Space ticked no favourite (still: $before)"
xdotool key space
sleep 1
[ "$(favourites)" = "$before" ] || fail "Space again left the favourites at $(favourites), not $before"
# Escape closes the window, as Close does.
xdotool key Escape
sleep 1
[ -z "$(window "Paper Size Setup")" ] || fail "Escape left Paper Size Setup open"

file_menu Up
wait_quit
echo "screenshot: $shots/paper-favourite-ticked.png"
