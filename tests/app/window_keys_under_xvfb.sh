#!/usr/bin/env bash
# The keys as a printer meets them in the real program under Xvfb with a
# window manager: Ctrl+W closes the example and leaves the focus in the start
# window, which has it again once a utility window opened over it closes; on
# its first button, Return presses that button (the start window is a plain
# window, where Qt let Return go by): the new book's window opens. A
# screenshot of the start window with the focus.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=window-keys-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager

start_program
main=$(main_window)
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
# File > Show Example Book, then Ctrl+W.
file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+w
for _ in $(seq 20); do [ -z "$(window "Book Example.tfdd")" ] && break; sleep 0.5; done
wait_idle
sleep 1
# The start window is small; the main window fills the screen.
start_window_has_focus() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null || true)
  [ -n "$active" ] || fail "no window has the focus $1"
  window_size "$active"
  [ "$((width * height))" -lt 200000 ] || fail "the focus is in the main window $1 ($width x $height)"
}
start_window_has_focus "after Ctrl+W"
import -window root "$shots/start-window-after-close.png"
# Utilities > Combine PDF Files hides the start window; closed, the window
# brings it back.
menu_at 280 Down
wait_window "Combine PDF Files" >/dev/null
wait_idle
xdotool key Escape
for _ in $(seq 20); do [ -z "$(window "Combine PDF Files")" ] && break; sleep 0.5; done
[ -z "$(window "Combine PDF Files")" ] || fail "Escape left Combine PDF Files open"
sleep 1
start_window_has_focus "after Combine PDF Files closed"
xdotool key Return
wait_window "Create a New Book" >/dev/null
xdotool key Escape
for _ in $(seq 20); do [ -z "$(window "Create a New Book")" ] && break; sleep 0.5; done
[ -z "$(window "Create a New Book")" ] || fail "Escape left the new book's window open"
kill "$app"
wait "$app" 2>/dev/null || true
app=
echo "screenshot: $shots/start-window-after-close.png"
