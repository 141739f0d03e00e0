#!/usr/bin/env bash
# The conversion windows in the real program under Xvfb, reached through
# their menus: Utilities > Create PDF from Image.. converts a generated
# image, Utilities > Create PDFs from Images in a Folder.. a folder of them,
# Utilities > Create Image from a PDF file.. turns that PDF back into an
# image, and Commands > Convert PDF Spreads to PDF Pages.. opens on a one-page,
# one-side copy of the example book and converts it with single cover
# pages; the saved job has the rows and the page width that gives. A
# screenshot of each window.
# Arguments: the program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=conversion-windows-failure.png
. "$(dirname "$0")/xvfb_session.sh"

# Types a path into the open file or folder dialog and chooses it.
choose_path() {
  local dialog
  dialog=$(wait_window "$1")
  sleep 1
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  sleep 0.5
  xdotool key Return
  sleep 1
  # A folder dialog opens the typed folder first; Return again chooses it.
  [ -n "$(window "$1")" ] && xdotool key Return
  sleep 1
}
utilities_menu() { menu_at 280 "$@"; }

images=$work/images
mkdir -p "$images/folder"
convert -size 600x400 gradient:tomato-steelblue -density 150 -units PixelsPerInch "$images/leaf.jpg"
for n in 1 2 3; do
  convert -size 300x200 -seed "$n" plasma:fractal "$images/folder/scan$n.jpg"
done
convert -size 300x200 xc:gold -compress lzw "$images/folder/scan4.tif"

start_program

# One image.
utilities_menu Up Up Up Up
one=$(wait_window '^ $')
wait_idle
xdotool mousemove --window "$one" 100 538 click 1
choose_path "Select an Image file to Convert" "$images/leaf.jpg"
wait_idle
xdotool windowfocus --sync "$one" 2>/dev/null || true
# The click left the focus on the select button, which Return would press:
# Tab goes on to Convert, and Return presses that.
xdotool key Tab
sleep 0.3
xdotool key Return
for _ in $(seq 40); do [ -f "$images/leaf.jpg.pdf" ] && break; sleep 0.5; done
[ -f "$images/leaf.jpg.pdf" ] || fail "no PDF of the image"
wait_idle
import -window "$one" "$shots/image-to-pdf.png"

# A folder of images: the same window, now in folder mode.
utilities_menu Up Up Up
folder=$(wait_window "Convert Images to PDF from a Folder")
wait_idle
xdotool mousemove --window "$folder" 100 538 click 1
choose_path "Select a Folder containing Image files" "$images/folder"
wait_idle
xdotool mousemove --window "$folder" 605 571 click 1
for _ in $(seq 60); do [ "$(ls "$images/folder"/*.pdf 2>/dev/null | wc -l)" -eq 4 ] && break; sleep 0.5; done
[ "$(ls "$images/folder"/*.pdf 2>/dev/null | wc -l)" -eq 4 ] || fail "the folder's images were not all converted"
wait_idle
import -window "$folder" "$shots/image-to-pdf-folder.png"

# Utilities > Create Image from a PDF file.. on the PDF just made: the run
# says it is done and offers the files, and opens nothing by itself.
utilities_menu Up Up Up Up Up Up
toimage=$(wait_window "Convert PDF to Image")
wait_idle
xdotool mousemove --window "$toimage" 130 336 click 1
choose_path "Select a PDF Document to Convert as Images" "$images/leaf.jpg.pdf"
wait_idle
xdotool mousemove --window "$toimage" 521 335 click 1
for _ in $(seq 40); do [ -f "$images/leaf.jpg.pdf-001.jpg" ] && break; sleep 0.5; done
[ -f "$images/leaf.jpg.pdf-001.jpg" ] || fail "no image of the PDF"
wait_idle
import -window "$toimage" "$shots/pdf-to-image.png"
file_menu Up
wait_quit

# A copy of the example book laid out one page a side, one side: the
# layout that spreads to pages asks for.
job=$work/Spreads.tfdd
example=$(find "$HOME" -name "Book Example.tfdd" | head -1)
[ -n "$example" ] || fail "the first start installed no example book"
cp "$example" "$job"
dic() { sqlite3 "$job" "SELECT DicData FROM DocumentSettings" | tr -d "\r\n" | base64 -d | tail -c +5 | zlib-flate -uncompress; }
dic | sed -e 's/^HorizontalRepeatField<<<&&>>>[0-9]*</HorizontalRepeatField<<<\&\&>>>1</' \
  -e 's/^SignaturePerFormPopup<<<&&>>>[0-9]*</SignaturePerFormPopup<<<\&\&>>>0</' >"$work/book.txt"
size=$(stat -c %s "$work/book.txt")
{
  printf "\\x$(printf %02x $((size >> 24 & 255)))\\x$(printf %02x $((size >> 16 & 255)))"
  printf "\\x$(printf %02x $((size >> 8 & 255)))\\x$(printf %02x $((size & 255)))"
  zlib-flate -compress <"$work/book.txt"
} | base64 -w0 >"$work/book.b64"
sqlite3 "$job" "UPDATE DocumentSettings SET DicData = '$(cat "$work/book.b64")'; DELETE FROM FrontItemSettings WHERE ID > 1;"
before=$(sqlite3 "$job" "SELECT count(*) FROM LinkSettings WHERE Linked = '1'")

"$program" "$job" >"$work/log" 2>&1 &
app=$!
main=$(wait_window "Spreads.tfdd" 120)
wait_idle
# Commands > Convert PDF Spreads to PDF Pages..: the fourth menu, found by
# its place in the list of items from the bottom.
menu_at 160 Up Up Up Up Up
spreads=$(wait_window "Spread to Pages")
wait_idle
import -window "$spreads" "$shots/spreads-to-pages.png"
xdotool windowfocus --sync "$spreads" 2>/dev/null || true
# Space ticks Has Single Cover Pages (it has the focus), Return is OK.
xdotool key space Return
for _ in $(seq 60); do [ -z "$(window "Spread to Pages")" ] && break; sleep 0.5; done
[ -z "$(window "Spread to Pages")" ] || fail "OK left the spreads window open"
wait_idle
import -window root "$shots/spreads-to-pages-after.png"
# Saved, the job holds two rows for every spread but the cover pages, and
# the page width halved.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+s
wait_idle
after=$(sqlite3 "$job" "SELECT count(*) FROM LinkSettings WHERE Linked = '1'")
[ "$after" -eq $((2 * before - 2)) ] || fail "$before linked spreads gave $after rows"
width=$(dic | sed -n 's/^PageCropWidthField<<<&&>>>\([0-9.]*\)<.*/\1/p')
[ "${width%%.*}" = 297 ] || fail "the page width is $width after the conversion"
file_menu Up
wait_quit
echo "screenshots: $shots/image-to-pdf*.png $shots/pdf-to-image.png $shots/spreads-to-pages*.png"
