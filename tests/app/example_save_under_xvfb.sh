#!/usr/bin/env bash
# The shipped example in the real program under Xvfb, as a printer would
# meet it: Show Example Book, Close, open it again from File > Open Recent,
# change it (Swap Paper Turning Style), Ctrl+S. The save must ask for a file
# (screenshot), starting in the Documents folder; the example stays as it
# was shipped. The job is saved under a new name and the program quits: no
# work copy is left in the Temp folder. Arguments: the program, the folder
# for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=example-save-failure.png
. "$(dirname "$0")/xvfb_session.sh"

mkdir -p "$HOME/Documents"
start_program
version=$(ls -d "$XDG_DATA_HOME"/Morvanta/Quirebind/Quirebind\ *.*)
example="$version/Example Templates/Book Example.tfdd"
temp="$version/Temp"
[ -f "$example" ] || fail "no example in $version"
shipped=$(md5sum <"$example")

# File > Show Example Book, then File > Close.
file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
file_menu Up Up
wait_idle
# The closed job's name goes with it.
title=$(xdotool getwindowname "$main")
echo "title after Close: \"$title\""
case "$title" in *Untitled*|*Example*) fail "the title still names the closed job: $title" ;; esac

# File > Open Recent > its first item, the example.
file_menu Down Down Down Down Right
wait_window "Book Example.tfdd" >/dev/null
wait_idle

# Commands > Swap Paper Turning Style Silently (the last item), and OK.
file_menu Right Right Right Up
sleep 1
xdotool key Return
wait_idle

# Ctrl+S asks for a file.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+s
dialog=$(wait_window "Save your Imposition Layout")
wait_idle
import -window root "$shots/example-save-dialog.png"
[ "$(md5sum <"$example")" = "$shipped" ] || fail "the example was written over"

# Saved under a name of its own, in the folder the dialog shows.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key ctrl+a
xdotool type --delay 50 "Example Copy.tfdd"
xdotool key Return
wait_idle
[ -f "$HOME/Documents/Example Copy.tfdd" ] || fail "the save did not start in the Documents folder"
[ "$(md5sum <"$example")" = "$shipped" ] || fail "the example was written over"

file_menu Up
wait_quit
left=$(ls -A "$temp" | grep -i '\.tfd' || true)
[ -z "$left" ] || fail "work copies left in the Temp folder: $left"
echo "screenshot: $shots/example-save-dialog.png"
