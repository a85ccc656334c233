#!/usr/bin/env bash
# The next start resumes where the user stopped. The real program under a virtual X
# server: from the start listing into a/, into a/b/, onto a text there, the caret down to
# line 40, close; start again: the caption names that text, and Esc goes back to the
# listing of a/b/. The tables written at each close show where the caret stood.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"

cd "$work"
mkdir -p a/b
for i in $(seq 100); do printf 'line %d\r\n' "$i"; done > a/b/notes.a

start() {
  "$bin" >>"$work/out.log" 2>&1 &
  pid=$!
}
stop() {
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc: $(cat "$work/out.log")"
}
# Answers message boxes until the main window is up; prints its id.
window() {
  local deadline=$((SECONDS + 90)) w
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "yve ended early: $(cat "$work/out.log")"
    for b in $(xdotool search --name 'Напоминание|Трассировка' 2>/dev/null); do
      xdotool windowfocus --sync "$b" key Return 2>/dev/null
      sleep 0.3
    done
    w="$(xdotool search --name '^yve( - |$)' 2>/dev/null | head -1)"
    if [ -n "$w" ] && [ -f Tras.txt ]; then echo "$w"; return 0; fi
    sleep 0.1
  done
  fail "no window captioned yve"
}
# Qt makes more than one X window; the main one is the window whose name is "yve - ...".
caption() {
  local w
  for w in $(xdotool search --name '^yve - ' 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null && return 0
  done
}
# Waits until the caption is the expected one.
expect_caption() {
  for _ in $(seq 60); do
    [ "$(caption)" = "$1" ] && return 0
    sleep 0.25
  done
  fail "caption is \"$(caption)\", expected \"$1\""
}
# Sends keys to the window one at a time.
keys() {
  win="$(xdotool search --name '^yve - ' 2>/dev/null | head -1)"
  xdotool windowfocus --sync "$win" key --delay 60 "$@" || fail "cannot send keys"
}
# The line field ("Str") of the visit of a file in Stack.txt, found through History.txt.
line_of() {
  local id
  id="$(awk -F'|' -v n="$1" '{ gsub(/ /, "", $4); gsub(/ /, "", $5) } $4 $5 == n { gsub(/ /, "", $3); print $3 }' History.txt | tr -d '\r' | head -1)"
  [ -n "$id" ] || fail "$1 is not in History.txt: $(cat History.txt)"
  awk -F'|' -v id="$id" '{ f = $4; gsub(/ /, "", f) } f == id { gsub(/ /, "", $8); print $8 }' Stack.txt | head -1
}

start
win="$(window)"
expect_caption "yve - $work/micros.dir"
keys Down Down Down Down Return
expect_caption "yve - $work/a/micros.dir"
keys Down Down Down Down Return
expect_caption "yve - $work/a/b/micros.dir"
keys Down Down Down Down Return
expect_caption "yve - $work/a/b/notes.a"
for _ in $(seq 39); do keys Down; done
sleep 1
stop "first run"
[ "$(line_of "$work/a/b/notes.a")" = 40 ] || fail "the first close kept line $(line_of "$work/a/b/notes.a")"

start
win="$(window)"
expect_caption "yve - $work/a/b/notes.a"
keys Escape
expect_caption "yve - $work/a/b/micros.dir"
sleep 1
stop "second run"
# Leaving the text by Esc kept the line it was reopened at, and the listing its own line.
[ "$(line_of "$work/a/b/notes.a")" = 40 ] || fail "the second start did not reopen line 40"
[ "$(line_of "$work/a/b/micros.dir")" = 5 ] || fail "Esc did not return to line 5 of the listing"
echo "resume: passed"
