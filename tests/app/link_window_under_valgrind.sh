#!/usr/bin/env bash
# The page links window in the real program under Xvfb and valgrind: opens
# a copy of the example book, Setup > PDF Links Setup.. (Ctrl+L), imports a
# generated three-page PDF with Import PDF.., clicks rows' "On" boxes with
# the forms completed and again without, keeps a screenshot, cancels and
# quits. Fails when valgrind reports an invalid read, write or free, or the
# program does not quit cleanly. Slow, so not part of the CTest run; it
# wants a build valgrind can watch, without sanitizers or the thread-caching
# allocator:
#   cmake -S . -B build-vg -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_TCMALLOC=OFF
#   cmake --build build-vg --target quirebind
#   bash tests/app/link_window_under_valgrind.sh build-vg/bin/quirebind <folder for the log and screenshots>
set -euo pipefail
program=$(realpath "$1")
shots=$(realpath "$2")
shot_on_failure=link-window-valgrind-failure.png
. "$(dirname "$0")/xvfb_session.sh"
vglog=$shots/link-window-valgrind.log

# Valgrind runs the program some twenty times slower: the waits are longer.
wait_window_long() { wait_window "$1" 600; }
# The first start's stores, outside valgrind.
"$program" --quit-after-startup >"$work/log" 2>&1 || fail "the first start failed"
example=$(find "$HOME" -name "Book Example.tfdd" | head -1)
[ -n "$example" ] || fail "the first start installed no example book"
cp "$example" "$work/Book.tfdd"
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 400]>>endobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' >"$work/one.pdf"
qpdf --empty --pages "$work/one.pdf" 1,1,1 -- "$work/three.pdf" 2>/dev/null || [ -f "$work/three.pdf" ]

valgrind --tool=memcheck --num-callers=40 --error-limit=no --log-file="$vglog" \
  "$program" "$work/Book.tfdd" >>"$work/log" 2>&1 &
app=$!
main=$(wait_window_long "Book.tfdd")
sleep 2
wait_idle
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+l
links=$(wait_window_long "PDF Link Setup")
wait_idle

# Import PDF.. is the last button of the row under the list; the file
# dialog takes the typed path, the range dialog's OK all three pages.
xdotool mousemove --window "$links" 615 471 click 1
wait_window_long "Select one or more Source PDF files" >/dev/null
wait_idle
xdotool type --delay 20 "$work/three.pdf"
xdotool key Return
range=$(wait_window_long "three.pdf")
wait_idle
xdotool windowfocus --sync "$range" 2>/dev/null || true
xdotool key Return
for _ in $(seq 120); do [ -z "$(window "three.pdf")" ] && break; sleep 0.5; done
wait_idle

# The "On" column, rows 14 px apart from 26 px down. With the forms
# completed the click is undone at once; without, the rows go off.
on_box() { xdotool mousemove --window "$links" 694 $((26 + 14 * ($1 - 1))) click 1; wait_idle; }
on_box 18
xdotool mousemove --window "$links" 727 383 click 1  # Add Empty Pages If Required: off
wait_idle
for row in 3 5 18; do on_box "$row"; done
import -window "$links" "$shots/link-window-ticked.png"

xdotool mousemove --window "$links" 780 507 click 1  # Cancel
for _ in $(seq 120); do [ -z "$(window "PDF Link Setup")" ] && break; sleep 0.5; done
wait_idle
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
kill -0 "$app" 2>/dev/null && fail "the program did not quit"
wait "$app" || fail "the program quit with an error"
app=
grep -E "Invalid (read|write|free)|Mismatched free|Source and destination overlap" "$vglog" && fail "valgrind found memory faults"
grep -E "ERROR SUMMARY" "$vglog"
echo "valgrind log: $vglog; screenshot: $shots/link-window-ticked.png"
