#!/usr/bin/env bash
# The main window's side panel and preview as a printer reads them, in the
# real program under Xvfb: the view switches without a job; a new book from
# a PDF of dark and light pages, each page selected in turn; the book
# settings' Page and Paper tabs after "Setup Page Sizes.." and "Setup Paper
# Sizes.." (each pop-up still names its size); and the job again once its
# binding and paper turning are changed there. A screenshot of each.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=side-panel-failure.png
. "$(dirname "$0")/xvfb_session.sh"

# Four A5 pages, dark and light by turns: a saddle-stitched form of four
# shows page 4 (light) beside page 1 (dark). Written plainly; qpdf mends the
# cross-reference table, which it warns about (exit code 3).
pdf="$work/Dark and Light.pdf"
{
  echo "%PDF-1.4"
  echo "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj"
  echo "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >> endobj"
  for n in 1 2 3 4; do
    echo "$((n + 2)) 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents $((n + 6)) 0 R" \
      "/Resources << /Font << /F1 11 0 R >> >> >> endobj"
  done
  for n in 1 2 3 4; do
    if [ $((n % 2)) -eq 1 ]; then paint="0.06 g 0 0 420 595 re f 1 g" word=Dark; else paint="1 g 0 0 420 595 re f 0 g" word=Light; fi
    content="$paint BT /F1 72 Tf 100 300 Td ($word) Tj ET BT /F1 48 Tf 190 200 Td ($n) Tj ET"
    echo "$((n + 6)) 0 obj << /Length ${#content} >> stream"
    echo "$content"
    echo "endstream endobj"
  done
  echo "11 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> endobj"
  echo "trailer << /Size 12 /Root 1 0 R >>"
  echo "%%EOF"
} >"$work/raw.pdf"
qpdf "$work/raw.pdf" "$pdf" 2>/dev/null || [ $? -eq 3 ] || fail "no PDF of dark and light pages"
qpdf --check "$pdf" >/dev/null || fail "the PDF of dark and light pages is damaged"
[ "$(qpdf --show-npages "$pdf")" -eq 4 ] || fail "the PDF has not four pages"

start_program
main=$(main_window)
import -window "$main" "$shots/side-panel-no-job.png"

# New from PDF.., the first toolbar button while no job is open; the
# messages that follow (too few pages for a full book, the next steps) are
# answered OK.
xdotool mousemove --window "$main" 80 141 click 1
wait_window "Select" >/dev/null
sleep 1
xdotool type --delay 20 "$pdf"
xdotool key Return
wait_idle
for _ in 1 2; do
  [ "$(visible | wc -l)" -gt 1 ] || break
  xdotool key Return
  wait_idle
done
[ "$(visible | wc -l)" -eq 1 ] || fail "a message stays open"
main=$(main_window)
window_size "$main"
# The sheet is fitted right of the left panel: the light page left of the
# middle, the dark one right of it.
page_y=$((33 + (height - 53) * 2 / 5))
xdotool mousemove --window "$main" $((width * 7 / 10)) "$page_y" click 1
wait_idle
import -window "$main" "$shots/side-panel-dark-page-selected.png"
xdotool mousemove --window "$main" $((width * 4 / 10)) "$page_y" click 1
wait_idle
import -window "$main" "$shots/side-panel-light-page-selected.png"

# Book Settings..; its tabs by their titles.
setup_menu Down
book=$(wait_window "Imposition Setup")
wait_idle
tab() {
  xdotool mousemove --window "$book" "$1" 33 click 1
  sleep 1
}
# A size pop-up's setup row, the second below its title, opens the paper
# list; Close leaves it. Arguments: the pop-up's place, the screenshot.
setup_sizes() {
  xdotool mousemove --window "$book" "$1" 88 click 1
  sleep 1
  xdotool key Home Down Return
  list=$(other_than "$main" "$book")
  wait_idle
  import -window "$list" "$shots/$2"
  xdotool key Escape
  sleep 1
  wait_idle
  [ "$(visible | wc -l)" -eq 2 ] || fail "the paper list stays open"
}
setup_sizes 306 side-panel-paper-list.png
import -window "$book" "$shots/side-panel-book-page-after-setup.png"
tab 103
import -window "$book" "$shots/side-panel-book-paper.png"
setup_sizes 326 side-panel-paper-list-again.png
import -window "$book" "$shots/side-panel-book-paper-after-setup.png"
# Work & Tumble, the second paper turning; Perfect Binding, the second
# binding on the Options tab; then OK, and Reset for the changed layout.
xdotool mousemove --window "$book" 326 226 click 1
sleep 1
xdotool key Down Return
sleep 1
tab 167
xdotool mousemove --window "$book" 352 88 click 1
sleep 1
xdotool key Down Return
sleep 1
import -window "$book" "$shots/side-panel-book-options.png"
xdotool mousemove --window "$book" 596 361 click 1
wait_idle
for _ in 1 2 3; do
  [ "$(visible | wc -l)" -gt 1 ] || break
  xdotool key Return
  wait_idle
done
[ -z "$(window "Imposition Setup")" ] || fail "the book settings stay open"
# A click on the grey below the sheet brings the window forward and selects
# nothing.
xdotool mousemove --window "$main" $((width / 2)) $((height - 30)) click 1
wait_idle
import -window "$main" "$shots/side-panel-perfect-tumble.png"
echo "screenshots: $shots/side-panel-*.png"
