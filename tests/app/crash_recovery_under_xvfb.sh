#!/usr/bin/env bash
# A kill offers back only what changed, in the real program under Xvfb: a
# saved job is opened, Make Print PDF, a kill -9 a few seconds later, and the
# next start asks nothing ($QB_CRASH_RUNS times, 3 unless set). Then the slug
# line is changed in Preferences (the title shows the change), Make Print
# PDF, kill -9: the next start asks, and the recovered copy holds the new
# slug line. Last, Creep switched on in Creep Setup and Ctrl+Q: the save
# question (screenshot); saved, the job holds creep on. Arguments: the
# program, the folder for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=crash-recovery-failure.png
. "$(dirname "$0")/xvfb_session.sh"
start_window_manager

runs=${QB_CRASH_RUNS:-3}
docs=$HOME/Documents
out=$docs/Out
job=$docs/Book.tfdd
mkdir -p "$out"
# What the program hands to the desktop to open is written down, not opened.
record_opened

"$program" --quit-after-startup >"$work/log" 2>&1 || fail "the first start failed"
version=$(ls -d "$XDG_DATA_HOME"/Morvanta/Quirebind/Quirebind\ *.*)
cp "$version/Example Templates/Book Example.tfdd" "$job"

# The text of a dictionary row of a job: DicData is a length and zlib data,
# in Base64.
dicdata() { sqlite3 "$1" "SELECT DicData FROM $2" | tr -d '\r\n' | base64 -d | tail -c +5 | zlib-flate -uncompress 2>/dev/null | tr -c '[:print:]' '\n'; }

# The program's windows have no titles of their own but the main window's:
# they are told by their number.
count() { visible | wc -l; }
wait_count() {
  for _ in $(seq 60); do [ "$(count)" -eq "$1" ] && return 0; sleep 0.5; done
  fail "not $1 windows but $(count)"
}
# Starts the program (on the arguments) and waits for the main window, or
# for a message the start shows first (over the splash): `main` is then
# empty.
main=
start() {
  "$program" "$@" >>"$work/log" 2>&1 &
  app=$!
  main=
  for _ in $(seq 120); do
    main=$(window '^Book.tfdd')
    [ -n "$main" ] && break
    [ "$(count)" -ge 2 ] && return 0
    sleep 0.5
  done
  [ -n "$main" ] || fail "the job did not open"
  sleep 1
  wait_idle
}
# The job opened with no question before it.
open_job() {
  start "$job"
  [ -n "$main" ] || fail "a question at the start"
  [ "$(count)" -eq 1 ] || fail "another window beside the job"
}
title() { xdotool getwindowname "$main"; }
kill_hard() {
  sleep 3
  kill -9 "$app"
  wait "$app" 2>/dev/null || true
  app=
}
# Make Print PDF (Ctrl+P) into $out: the folder button has the focus, then
# Tab reaches the Combine check box, where Return makes the PDF.
make_pdf() {
  touch "$work/before-pdf"
  sleep 1
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key ctrl+p
  wait_count 2
  sleep 1
  xdotool key Return
  wait_count 3
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$out"
  xdotool key Return
  sleep 1
  wait_count 2
  xdotool key Tab Tab Tab Return
  wait_count 1
  wait_idle
  find "$out" -name '*.pdf' -newer "$work/before-pdf" | grep -q . || fail "no PDF was made"
}

for run in $(seq "$runs"); do
  open_job
  make_pdf
  [ "$(title)" = "Book.tfdd" ] || fail "run $run: the title says the job changed: $(title)"
  kill_hard
done
open_job
import -window root "$shots/crash-recovery-nothing-asked.png"

# A changed slug line: Preferences (Ctrl+,), its Slugline tab, the Text field.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+comma
wait_count 2
sleep 1
xdotool key ctrl+Tab ctrl+Tab ctrl+Tab
sleep 0.5
xdotool key Tab Tab ctrl+a
xdotool type --delay 20 "Night shift proof"
xdotool key Return
wait_count 1
wait_idle
[ "$(title)" = "Book.tfdd*" ] || fail "the changed job's title: $(title)"
make_pdf
kill_hard
start
[ -z "$main" ] || fail "no question after a kill with a change"
import -window root "$shots/crash-recovery-question.png"
xdotool key Return
recovered="$docs/Book (recovered).tfdd"
for _ in $(seq 20); do [ -f "$recovered" ] && break; sleep 0.5; done
dicdata "$recovered" Preferences | grep -q "Night shift proof" || fail "the recovered copy lacks the change"
# "The recovered job was saved.", then the start goes on.
sleep 2
xdotool key Return
wait_count 1
sleep 1
wait_idle
file_menu Up
wait_quit

# Creep on in Creep Setup (Setup menu; Page Properties is off without a
# selection), closed with Escape, then Ctrl+Q.
open_job
setup_menu Down Down Down Down
wait_count 2
sleep 1
xdotool key space
sleep 0.5
import -window root "$shots/crash-recovery-creep-on.png"
xdotool key Escape
wait_count 1
wait_idle
[ "$(title)" = "Book.tfdd*" ] || fail "creep on: the title says nothing changed: $(title)"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
wait_count 2
sleep 1
import -window root "$shots/crash-recovery-save-question.png"
xdotool key Return
wait_quit
dicdata "$job" DocumentSettings | grep -q 'CreepCheckBox<<<&&>>>True' || fail "the saved job has creep off"
echo "screenshots: $shots/crash-recovery-*.png"
