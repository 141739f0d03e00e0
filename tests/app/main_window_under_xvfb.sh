#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh home and uses it as a printer
# would, through the File menu: shows the example book, makes its PDF for
# printing, quits. Keeps a screenshot of the main window with the sheet in
# the preview. Arguments: the program, the folder for the screenshot.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=main-window-failure.png
. "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$work/out"
start_program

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
# The folder button keeps the focus after the click, and Return over it would
# open the folder dialog again: Make Print PDF is clicked.
xdotool mousemove --window "$dialog" 361 259 click 1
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
# The pointer over the sheet, which the preview centres right of the left
# panel: the rulers read where it is.
window_size "$main"
xdotool mousemove --window "$main" $((width / 2 + 78)) $((height / 2 + 16))
sleep 0.5
xdotool mousemove --window "$main" $((width / 2 + 79)) $((height / 2 + 17))
wait_idle
import -window "$main" "$shots/main-window-zoomed.png"

# The lock icon changes the job, so that quitting asks first.
xdotool mousemove --window "$main" 13 $((height - 12)) click 1
wait_idle
case "$(xdotool getwindowname "$main")" in *'*') ;; *) fail "the lock left the job unchanged" ;; esac
# Quit, the last item of the File menu: the save question. Cancel keeps the
# job; then Don't Save quits.
other() { visible | grep -vx "$main" | head -1 || true; }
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
wait_quit
echo "screenshot: $shots/main-window.png"
