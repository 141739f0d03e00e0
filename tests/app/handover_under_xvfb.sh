#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh home, then starts it again
# with a job file, as a double-click in the file manager does: the second
# start must end with status 0 and the running program open the job
# (screenshot); a second job handed over replaces the first; one handed over
# while a dialog is up opens once it is closed; a file that is no job is
# told by its name and leaves the open job open (screenshot), and a job
# whose name begins with "-" opens. Then, with the
# running program stopped (a program that hangs), a further start must say
# that it cannot reach it (screenshot) and end with an error, and the
# program, running again, quits normally. Arguments: the program, the folder
# for the screenshots.
set -euo pipefail
program=$1
shots=$2
shot_on_failure=handover-failure.png
. "$(dirname "$0")/xvfb_session.sh"

start_program
example=$(find "$HOME" -name "Book Example.tfdd" | head -1)
[ -n "$example" ] || fail "the first start installed no example book"
mkdir -p "$work/jobs"
cp "$example" "$work/jobs/Book1.tfdd"
cp "$example" "$work/jobs/Book2.tfdd"

# A relative name, from the second start's own folder.
(cd "$work/jobs" && "$program" Book1.tfdd >"$work/second.log" 2>&1) ||
  { cat "$work/second.log" >&2; fail "the second start ended with an error"; }
wait_window "Book1.tfdd" 120 >/dev/null
wait_idle
import -window root "$shots/handover-opened.png"

"$program" "$work/jobs/Book2.tfdd" >"$work/second.log" 2>&1 ||
  { cat "$work/second.log" >&2; fail "the second start ended with an error"; }
wait_window "Book2.tfdd" 120 >/dev/null
wait_idle
[ -z "$(window "Book1.tfdd")" ] || fail "the first job is still shown"

# A job handed over while a dialog is up waits for it, as File > Open
# would: Setup > Global Preferences (Ctrl+,), then a start with Book1.
main=$(main_window)
window_size "$main"
xdotool mousemove --window "$main" $((width / 2)) $((height / 2 - 47)) click 1
sleep 0.5
xdotool key ctrl+comma
preferences=$(other_than "$main")
wait_idle
"$program" "$work/jobs/Book1.tfdd" >"$work/second.log" 2>&1 ||
  { cat "$work/second.log" >&2; fail "the second start ended with an error"; }
sleep 2
wait_idle
[ -n "$(window "Book2.tfdd")" ] || fail "a job opened beneath a dialog"
xdotool windowfocus --sync "$preferences" 2>/dev/null || true
xdotool key Escape
wait_window "Book1.tfdd" 120 >/dev/null
wait_idle

# What cannot be a job is told by its name, and the open job stays open: a
# PDF, a text, a job renamed to .pdf and a file that is not there.
pdf=$(find "$HOME" -name "*.pdf" | head -1)
[ -n "$pdf" ] || fail "the first start installed no PDF"
cp "$pdf" "$work/jobs/Proof.pdf"
echo "Notes for the binder" >"$work/jobs/Notes.txt"
cp "$example" "$work/jobs/Renamed.pdf"
for file in Proof.pdf Notes.txt Renamed.pdf Missing.tfdd; do
  shown=$(visible)
  (cd "$work/jobs" && "$program" "$file" >"$work/second.log" 2>&1) ||
    { cat "$work/second.log" >&2; fail "the second start with $file ended with an error"; }
  message=$(other_than $shown)
  wait_idle
  [ "$file" = Proof.pdf ] && import -window root "$shots/handover-not-a-job.png"
  if [ "$file" = Missing.tfdd ]; then
    told="Message: The job you requested not found! ($work/jobs/$file)"
  else
    told="Message: The file \"$file\" is not a Quirebind job. ($work/jobs/$file"
  fi
  grep -qF "$told" "$work/log" || fail "no message named $file"
  xdotool windowfocus --sync "$message" 2>/dev/null || true
  xdotool key Return
  sleep 1
  wait_idle
  [ -n "$(window "Book1.tfdd")" ] || fail "handing over $file closed the open job"
done

# A relative job name that begins with "-" is the job it names.
cp "$example" "$work/jobs/-dash.tfdd"
(cd "$work/jobs" && "$program" -dash.tfdd >"$work/second.log" 2>&1) ||
  { cat "$work/second.log" >&2; fail "the second start with -dash.tfdd ended with an error"; }
wait_window "dash.tfdd" 120 >/dev/null
wait_idle

# The running program stops answering.
kill -STOP "$app"
"$program" "$work/jobs/Book2.tfdd" >"$work/second.log" 2>&1 &
second=$!
message=
for _ in $(seq 120); do
  message=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -1 || true)
  [ -n "$message" ] && break
  kill -0 "$second" 2>/dev/null || break
  sleep 0.5
done
if [ -z "$message" ]; then
  kill -CONT "$app"
  cat "$work/second.log" >&2
  fail "no message from the start that could not reach the program"
fi
sleep 1
import -window root "$shots/handover-unreachable.png"
xdotool windowfocus --sync "$message" 2>/dev/null || true
sleep 0.5
xdotool key Return
status=0
for _ in $(seq 60); do kill -0 "$second" 2>/dev/null || break; sleep 0.5; done
wait "$second" || status=$?
kill -CONT "$app"
[ "$status" -ne 0 ] || fail "a start that handed nothing over ended as if it had"
grep -q "does not answer" "$work/second.log" || fail "the start did not wait for the program's answer"
wait_idle
[ -n "$(window "dash.tfdd")" ] || fail "the running job changed"

file_menu Up
wait_quit
echo "screenshots: $shots/handover-opened.png $shots/handover-not-a-job.png $shots/handover-unreachable.png"
