#!/usr/bin/env bash
# Combine PDF Files in the real program under Xvfb with a window manager,
# from the keyboard alone once the program is up: Utilities > Combine PDF
# Files by its mnemonic, two files added through Import PDF File.., the
# second moved up with Up, and Combine; the combined file has the second
# file's page first. A screenshot with the focus on Import.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=combine-keyboard-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager

# Types a path into the open file dialog and chooses it.
choose_path() {
  wait_window "$1" >/dev/null
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 20); do [ -z "$(window "$1")" ] && break; sleep 0.5; done
  [ -z "$(window "$1")" ] || fail "the dialog \"$1\" stays open"
  wait_idle
}

pdfs=$work/pdfs
mkdir -p "$pdfs"
# Told apart by their page sizes in points.
convert -size 20x30 xc:tomato "$pdfs/tall.png"
convert -size 40x25 xc:steelblue "$pdfs/wide.png"
img2pdf --pagesize 200ptx300pt "$pdfs/tall.png" -o "$pdfs/Tall.pdf"
img2pdf --pagesize 400ptx250pt "$pdfs/wide.png" -o "$pdfs/Wide.pdf"
out=$pdfs/Combined.pdf
# The desktop's opener records what the program opens when the run ends.
record_opened

start_program
main=$(main_window)
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
# Utilities > Combine PDF Files, its first item.
xdotool key alt+u
sleep 0.7
xdotool key Return
combine=$(wait_window "Combine PDF Files")
wait_idle

# The window opens on the list; on an empty list Remove, Up and Down are
# off, so one Tab reaches Import PDF File...
xdotool key Tab
sleep 0.5
import -window root "$shots/combine-focus-on-import.png"
xdotool key Return
choose_path "Select a PDF Document to Import as Page Links" "$pdfs/Tall.pdf"
xdotool key Return
choose_path "Select a PDF Document to Import as Page Links" "$pdfs/Wide.pdf"
# Back to the list, the last row picked, then Remove and Up: Space moves
# the row up.
xdotool key shift+Tab
sleep 0.3
xdotool key End
sleep 0.5
xdotool key Tab Tab
sleep 0.3
xdotool key space
sleep 0.5
wait_idle
import -window root "$shots/combine-reordered.png"
# On past Down and Import to Combine.
xdotool key Tab Tab Tab
sleep 0.3
xdotool key space
choose_path "Save the Combined PDF File as" "$out"
for _ in $(seq 40); do [ -s "$opened" ] && break; sleep 0.5; done
[ -f "$out" ] || fail "no combined file"
qpdf --check "$out" >/dev/null || fail "the combined file is damaged"
sizes=$(pdfinfo -f 1 -l 2 "$out" | sed -n 's/^Page *\([0-9]\) size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1:\2x\3/p' | tr '\n' ' ')
[ "$sizes" = "1:400x250 2:200x300 " ] || fail "the combined pages are $sizes"
grep -qxF "$out" "$opened" || fail "the combined file was not offered"
kill "$app"
wait "$app" 2>/dev/null || true
app=
echo "screenshots: $shots/combine-focus-on-import.png $shots/combine-reordered.png"
