#!/usr/bin/env bash
# Book Settings in the real program under Xvfb with a window manager, on the
# shipped example, from the keys alone: Ctrl+G and Return (OK) with nothing
# changed leave the title as it was, and Ctrl+Q quits without asking to save
# (screenshot). Then the bleed typed from 3 to 4 mm and kept a few seconds,
# until the work copy holds it (screenshot), Escape (Cancel): the work copy
# holds 3 mm again, and after a kill -9 the next start asks nothing. Arguments: the program, the folder for the
# screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=ok-without-change-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager

"$program" --quit-after-startup >"$work/log" 2>&1 || fail "the first start failed"
version=$(ls -d "$XDG_DATA_HOME"/Morvanta/Quirebind/Quirebind\ *.*)
example="$version/Example Templates/Book Example.tfdd"
[ -f "$example" ] || fail "no shipped example"

count() { visible | wc -l; }
# The text of a dictionary row of a job: DicData is a length and zlib data,
# in Base64.
dicdata() { sqlite3 "$1" "SELECT DicData FROM $2" | tr -d '\r\n' | base64 -d | tail -c +5 | zlib-flate -uncompress 2>/dev/null | tr -c '[:print:]' '\n'; }
# Starts the program on the example and waits for its window; a question
# the start shows first (over the splash) leaves `main` empty.
main=
start() {
  "$program" "$example" >>"$work/log" 2>&1 &
  app=$!
  main=
  for _ in $(seq 120); do
    main=$(window '^Book Example.tfdd')
    [ -n "$main" ] && break
    [ "$(count)" -ge 2 ] && return 0
    sleep 0.5
  done
  [ -n "$main" ] || fail "the example did not open"
  sleep 1
  wait_idle
}
title() { xdotool getwindowname "$main"; }
book_settings() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+g
  wait_window "Imposition Setup" >/dev/null
  wait_idle
}
book_settings_closed() {
  for _ in $(seq 20); do [ -z "$(window "Imposition Setup")" ] && break; sleep 0.5; done
  [ -z "$(window "Imposition Setup")" ] || fail "$1 left the book settings open"
  wait_idle
}

start
[ -n "$main" ] || fail "a question at the first start"
[ "$(title)" = "Book Example.tfdd" ] || fail "the example opened as changed: $(title)"
book_settings
xdotool key Return
book_settings_closed "Return"
[ "$(title)" = "Book Example.tfdd" ] || fail "OK with nothing changed marked the example: $(title)"
import -window root "$shots/ok-without-change.png"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
wait_quit "Ctrl+Q after OK with nothing changed did not quit (a save question?)"

# The bleed field, fourth of the Page tab's fields.
start
[ -n "$main" ] || fail "a question after a clean quit"
book_settings
xdotool mousemove --window "$(window "Imposition Setup")" 250 173 click 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "4"
xdotool key Tab
# The upkeep looks every two seconds: the work copy holds the 4 mm.
sleep 5
work_copy="$version/Temp/Book Example.tfdd"
bleed() { dicdata "$work_copy" DocumentSettings | grep -a '^PageBleedField' | head -1; }
bleed | grep -q '^PageBleedField<<<&&>>>11\.33' || fail "the typed bleed did not reach the work copy: $(bleed)"
import -window root "$shots/ok-without-change-bleed-typed.png"
xdotool key Escape
book_settings_closed "Escape"
[ "$(title)" = "Book Example.tfdd" ] || fail "Cancel left the example marked: $(title)"
bleed | grep -q '^PageBleedField<<<&&>>>8\.50' || fail "Cancel left the work copy with $(bleed)"
kill -9 "$app"
wait "$app" 2>/dev/null || true
app=
start
[ -n "$main" ] || fail "the start after the kill asks about the cancelled bleed"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
wait_quit
echo "screenshots: $shots/ok-without-change*.png"
