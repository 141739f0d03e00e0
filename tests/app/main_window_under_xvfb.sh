#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh home and uses it as a printer
# would, through the File menu: shows the example book, makes its PDF for
# printing, quits. Keeps a screenshot of the main window with the sheet in
# the preview. Arguments: the program, the folder for the screenshot.
set -euo pipefail
program=$1
shots=$2
work=$(mktemp -d)
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1280x900x24 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$display_file")
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME" "$work/out"
unset QT_QPA_PLATFORM
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

fail() { echo "FAIL: $*" >&2; import -window root "$shots/main-window-failure.png" 2>/dev/null || true; [ -f "$work/log" ] && cat "$work/log" >&2; exit 1; }
# The id of the first visible window of the program whose title matches.
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
wait_window() {
  local id
  for _ in $(seq "${2:-40}"); do
    id=$(window "$1")
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  fail "no window \"$1\""
}
# Waits until the program has used no processor time for a second.
wait_idle() {
  local before after
  for _ in $(seq 240); do
    before=$(awk '{print $14+$15}' "/proc/$app/stat")
    sleep 1
    after=$(awk '{print $14+$15}' "/proc/$app/stat")
    [ $((after - before)) -le 2 ] && return 0
  done
  fail "the program stays busy"
}
# Opens the File menu of the main window (at the screen's top left without a
# window manager) and picks the item so many enabled items down (or up).
file_menu() {
  xdotool mousemove 20 8 mousedown 1
  sleep 0.5
  xdotool mouseup 1
  sleep 0.5
  xdotool key --delay 100 "$@" Return
}

# The first start's stores, without its first-run window.
"$program" --quit-after-startup >"$work/log" 2>&1 || fail "the first start failed"
"$program" >"$work/log" 2>&1 &
app=$!
for _ in $(seq 120); do [ -n "$(xdotool search --onlyvisible --class quirebind 2>/dev/null || true)" ] && break; sleep 0.5; done
# The splash (titled with one blank) closes itself before the main window shows.
for _ in $(seq 60); do [ -z "$(window '^ $')" ] && break; sleep 0.5; done
sleep 1
wait_idle

# No job: Create from PDF, Create, Open, Open Recent, Show Example Book.
file_menu Down Down Down Down Down
main=$(wait_window "Book Example.tfdd")
wait_idle
import -window "$main" "$shots/main-window.png"

# A job: Open Recent, Save, Save As, Save Signature as Image, Save a Copy for
# Email, Make PDF for Printing.
file_menu Down Down Down Down Down Down
dialog=
for _ in $(seq 40); do
  dialog=$(xdotool search --onlyvisible --class quirebind 2>/dev/null | grep -vx "$main" | head -1 || true)
  [ -n "$dialog" ] && break
  sleep 0.5
done
[ -n "$dialog" ] || fail "no output settings window"
wait_idle
# The output folder button, then the folder, then Make Print PDF.
xdotool mousemove --window "$dialog" 176 50 click 1
sleep 2
wait_idle
xdotool type --delay 20 "$work/out"
xdotool key Return
sleep 1
xdotool key Return
for _ in $(seq 240); do
  ls "$work/out"/*.pdf >/dev/null 2>&1 && break
  sleep 0.5
done
wait_idle
pdf=$(ls "$work/out"/*.pdf | head -1) || fail "no output PDF"
pages=$(qpdf --show-npages "$pdf")
[ "$pages" -ge 1 ] || fail "the output has no pages"
qpdf --check "$pdf" >/dev/null || fail "qpdf --check: $pdf"
echo "output: $(basename "$pdf"), $pages pages"

# Another side from the signature list, then View > Zoom Out (Ctrl+-).
xdotool mousemove --window "$main" 60 291 click 1
sleep 0.5
xdotool key --delay 200 Down Down
wait_idle
xdotool key ctrl+minus
wait_idle
import -window "$main" "$shots/main-window-zoomed.png"

# The lock icon changes the job, so that quitting asks first.
xdotool mousemove --window "$main" 13 682 click 1
wait_idle
case "$(xdotool getwindowname "$main")" in *'*') ;; *) fail "the lock left the job unchanged" ;; esac
# Quit, the last item of the File menu: the save question. Cancel keeps the
# job; then Don't Save quits.
other() { xdotool search --onlyvisible --class quirebind 2>/dev/null | grep -vx "$main" | head -1 || true; }
ask_quit() {
  file_menu Up
  question=
  for _ in $(seq 40); do
    question=$(other)
    [ -n "$question" ] && break
    sleep 0.5
  done
  [ -n "$question" ] || fail "no save question"
  wait_idle
}
ask_quit
import -window root "$shots/save-question.png"
xdotool key Escape
wait_idle
kill -0 "$app" 2>/dev/null || fail "Cancel in the save question quit"
[ -z "$(other)" ] || fail "the save question stays after Cancel"
ask_quit
# Save has the focus; the next button is Don't Save.
xdotool key --delay 200 Tab space
for _ in $(seq 120); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
kill -0 "$app" 2>/dev/null && fail "the program did not quit"
wait "$app" || fail "the program quit with an error"
app=
echo "screenshot: $shots/main-window.png"
