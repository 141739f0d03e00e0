# Sourced by the tests that drive the real program under Xvfb: starts a
# display and a fresh home, and gives the waits and the File menu the tests
# share. The sourcing script sets `shot_on_failure` (a file name) and keeps
# the program's process id in `app` while it runs; `$work` is removed at
# exit.
work=$(mktemp -d)
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1280x900x24 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
app=
wm=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$display_file")
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
# The program's hand-over socket lives in the runtime folder: the session's
# own, so that a program killed by a test leaves nothing outside $work.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# A window manager on the display, where one is installed: it hands the
# focus to the window that opens, as on a printer's desktop. It goes at exit
# with the display.
start_window_manager() {
  command -v openbox >/dev/null || return 0
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
}

# What the program hands to the desktop to open is written down in
# `$opened`, one local path a line, not opened.
opened=$work/opened
record_opened() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$(echo "$1" | sed "s|^file://||")" >>"%s"\n' "$opened" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  export PATH=$work/bin:$PATH
}

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/$shot_on_failure" 2>/dev/null || true
  [ -f "$work/log" ] && cat "$work/log" >&2
  exit 1
}
# The program's visible windows.
visible() { xdotool search --onlyvisible --class quirebind 2>/dev/null || true; }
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
# The size of a window: sets `width` and `height`.
window_size() {
  local WINDOW X Y WIDTH=0 HEIGHT=0 SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null || true)"
  width=$WIDTH height=$HEIGHT
}
# The main window: the program's largest visible window (it opens maximised,
# and no other window is as large as its initial size).
main_window() {
  local w
  for w in $(visible); do
    window_size "$w"
    echo "$((width * height)) $w"
  done | sort -n | tail -1 | cut -d' ' -f2
}
# Opens a menu of the main window's bar by a point of its title (the bar
# starts at the window's top left, whatever the window's size) and types the
# keys: Down and Up pick enabled items, Right moves on to the next menu of
# the bar; Return chooses.
menu_at() {
  local x=$1
  shift
  xdotool mousemove --window "$(main_window)" "$x" 8 mousedown 1
  sleep 0.5
  xdotool mouseup 1
  sleep 0.5
  xdotool key --delay 100 "$@" Return
}
file_menu() { menu_at 20 "$@"; }
# The Setup menu by its title in the bar, then the keys.
setup_menu() {
  xdotool mousemove --window "$(main_window)" 225 8 click 1
  sleep 0.7
  xdotool key --delay 150 "$@" Return
}
# The newest visible window of the program other than those given.
other_than() {
  local id
  for _ in $(seq 40); do
    id=$(visible | grep -vxF -f <(printf '%s\n' "$@") | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  fail "no new window"
}
# The first start's stores, without its first-run window; then the program,
# until its first window shows and it goes idle.
start_program() {
  "$program" --quit-after-startup >"$work/log" 2>&1 || fail "the first start failed"
  "$program" >"$work/log" 2>&1 &
  app=$!
  for _ in $(seq 120); do [ -n "$(visible)" ] && break; sleep 0.5; done
  # The splash (titled with one blank) closes itself before the main window
  # shows.
  for _ in $(seq 60); do [ -z "$(window '^ $')" ] && break; sleep 0.5; done
  sleep 1
  wait_idle
}
# Waits for the program to end by itself, and for a clean exit.
wait_quit() {
  for _ in $(seq 120); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$app" 2>/dev/null && fail "${1:-the program did not quit}"
  wait "$app" || fail "the program quit with an error"
  app=
}
