#!/usr/bin/env bash
# PDF Link Setup confirmed with nothing changed, in the real program under
# Xvfb with a window manager: Show Example Book, Ctrl+L, Save/Update from
# the keys (screenshot of the window), then Ctrl+Q quits without asking to
# save (screenshot). Then the same on the example saved as a job of the
# user's own and opened again: Save/Update with nothing changed, a few
# seconds for the work copy's upkeep, a kill, and the next start asks
# nothing. Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=link-setup-unchanged-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager

start_program
main=$(main_window)
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+l
links=$(wait_window "PDF Link Setup")
wait_idle
import -window root "$shots/link-setup-open.png"
# Return presses the default button, Save/Update.
xdotool windowactivate --sync "$links" 2>/dev/null || true
sleep 0.5
xdotool key Return
for _ in $(seq 40); do [ -z "$(window "PDF Link Setup")" ] && break; sleep 0.5; done
[ -z "$(window "PDF Link Setup")" ] || fail "Save/Update left PDF Link Setup open"
wait_idle
# The upkeep looks every two seconds.
sleep 3
title=$(xdotool getwindowname "$main")
echo "title after Save/Update: \"$title\""
import -window root "$shots/link-setup-after-save-update.png"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+q
for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$app" 2>/dev/null; then
  import -window root "$shots/link-setup-quit-asked.png"
  fail "Ctrl+Q asked after Save/Update with nothing changed"
fi
wait_quit
import -window root "$shots/link-setup-after-quit.png"

# The example saved as the user's own job, Save/Update, a kill.
version=$(ls -d "$XDG_DATA_HOME"/Morvanta/Quirebind/Quirebind\ *.*)
job=$HOME/Documents/Book.tfdd
mkdir -p "$HOME/Documents"
cp "$version/Example Templates/Book Example.tfdd" "$job"
"$program" "$job" >>"$work/log" 2>&1 &
app=$!
main=$(wait_window "^Book.tfdd" 120)
sleep 1
wait_idle
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+l
links=$(wait_window "PDF Link Setup")
wait_idle
xdotool windowactivate --sync "$links" 2>/dev/null || true
sleep 0.5
xdotool key Return
for _ in $(seq 40); do [ -z "$(window "PDF Link Setup")" ] && break; sleep 0.5; done
wait_idle
sleep 3
kill -9 "$app"
wait "$app" 2>/dev/null || true
app=
"$program" "$job" >>"$work/log" 2>&1 &
app=$!
for _ in $(seq 120); do
  [ -n "$(window "^Book.tfdd")" ] && break
  [ -n "$(window "not closed properly")" ] && break
  [ "$(visible | wc -l)" -ge 2 ] && break
  sleep 0.5
done
sleep 2
[ -n "$(window "^Book.tfdd")" ] || {
  import -window root "$shots/link-setup-recovery-asked.png"
  fail "the start after the kill did not open the job at once"
}
[ "$(visible | wc -l)" -eq 1 ] || {
  import -window root "$shots/link-setup-recovery-asked.png"
  fail "the start after the kill asked something"
}
kill "$app"
wait "$app" 2>/dev/null || true
app=
echo "screenshots: $shots/link-setup-open.png $shots/link-setup-after-save-update.png $shots/link-setup-after-quit.png"
