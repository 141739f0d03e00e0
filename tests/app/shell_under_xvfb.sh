#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh home and uses the shell
# around the layout window as a printer would: shows the example book,
# closes it (the start window comes up: screenshot), opens the example again
# from the start window, opens Rotate PDF Pages from the Utilities menu and
# quits from the File menu with that window still open: the program must
# end. Then asks for the new-book prompt in the preferences (Create New Book
# on Open), and the next start offers it (screenshot). Arguments: the
# program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=shell-failure.png
. "$(dirname "$0")/xvfb_session.sh"

# A visible window of the program other than the given one.
wait_other() {
  local id
  for _ in $(seq 40); do
    id=$(visible | grep -vx "$1" | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  fail "no window besides the layout window"
}

start_program

# File > Show Example Book, then File > Close.
file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
file_menu Up Up
start=$(wait_other "$main")
wait_idle
import -window root "$shots/template-window.png"
echo "start window: $(xdotool getwindowname "$start")"

# Its last button, Show Example Book, from the keyboard.
xdotool windowfocus --sync "$start" 2>/dev/null || true
sleep 0.5
xdotool key --delay 150 Tab Tab Tab space
wait_window "Book Example.tfdd" >/dev/null
wait_idle
[ -z "$(visible | grep -vx "$main" || true)" ] || fail "the start window stays open beside the job"

# Utilities > Rotate PDF Pages.. (the last item of the sixth menu).
file_menu Right Right Right Right Right Up
rotate=$(wait_other "$main")
wait_idle
echo "utility window: $(xdotool getwindowname "$rotate")"

# File > Quit with the utility window open.
file_menu Up
wait_quit "the program kept running after Quit"

# Setup > Global Preferences (Ctrl+,), General: Create New Book on Open, OK
# (with no job open, saved as the defaults, which it says).
start_program
main=$(main_window)
window_size "$main"
xdotool mousemove --window "$main" $((width / 2)) $((height / 2 - 47)) click 1
sleep 0.5
xdotool key ctrl+comma
preferences=$(wait_other "$main")
wait_idle
xdotool mousemove --window "$preferences" 337 33 click 1
sleep 0.5
xdotool mousemove --window "$preferences" 59 102 click 1
sleep 0.5
xdotool mousemove --window "$preferences" 455 335 click 1
wait_idle
xdotool key Return
wait_idle
window_size "$main"
xdotool mousemove --window "$main" $((width / 2)) $((height / 2 - 47)) click 1
sleep 0.5
file_menu Up
wait_quit

# The next start asks; Select PDF Later leaves the program without a job.
"$program" >"$work/log" 2>&1 &
app=$!
for _ in $(seq 120); do
  [ "$(visible | wc -l)" -ge 2 ] && [ -z "$(window '^ $')" ] && break
  sleep 0.5
done
[ "$(visible | wc -l)" -ge 2 ] || fail "no new-book prompt"
wait_idle
import -window root "$shots/new-book-prompt.png"
xdotool key --delay 200 Tab space
wait_idle
main=$(main_window)
window_size "$main"
xdotool mousemove --window "$main" $((width / 2 + 113)) $((height / 2 + 53)) click 1
sleep 0.5
file_menu Up
wait_quit "the program kept running after the prompt"
echo "screenshots: $shots/template-window.png $shots/new-book-prompt.png"
