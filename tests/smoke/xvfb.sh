# Sourced by the tests of the real program, after they set bin (the program): a working
# directory and a virtual X server of their own, both removed on exit, and the steps the
# tests share. Sets work, xvfb, pid (the program, once started), win (its main window,
# once found), DISPLAY and fail().

work="$(mktemp -d)"
# Xvfb picks a free display itself and writes its number once it accepts connections.
# -noreset: without it the server resets when the last client leaves, and a program
# started again right after a close finds no display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
pid=""
win=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
num="$(tr -d '[:space:]' < "$work/display")"
[ -n "$num" ] || fail "Xvfb did not start"
export DISPLAY=":$num"
unset QT_QPA_PLATFORM

# The captions of the program's message boxes: warnings and traces.
boxes='Напоминание|Трассировка'

# Starts the program in the current directory with the arguments given, its output
# added to out.log.
start() {
  "$bin" "$@" >>"$work/out.log" 2>&1 &
  pid=$!
}
alive() { kill -0 "$pid" 2>/dev/null || fail "yve ended $1: $(cat "$work/out.log")"; }

# Waits up to 20 s for the program to end and fails unless its exit status is 0.
# $1 says which end this is.
ended() {
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: yve is still running"
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc: $(cat "$work/out.log")"
}
# Asks the program to close, as the desktop does at log-out.
stop() {
  kill -TERM "$pid"
  ended "$1"
}

# Runs until the program's window "yve" is up, answering every message box on the way
# (warnings and traces of a first run); counts them in $answered and sets win. Fails when
# the program ends or the window never comes (a loaded machine and a sanitizer build
# start slowly).
answered=0
answer_boxes_until_window() {
  local deadline=$((SECONDS + 90)) w
  while [ "$SECONDS" -lt "$deadline" ]; do
    alive "early"
    for w in $(xdotool search --name "$boxes" 2>/dev/null); do
      xdotool windowfocus --sync "$w" key Return 2>/dev/null && answered=$((answered + 1))
      sleep 0.3
    done
    win="$(xdotool search --name '^yve( - .*)?$' 2>/dev/null | head -1)"
    if [ -f Tras.txt ] && [ -n "$win" ]; then return 0; fi
    sleep 0.1
  done
  fail "no window captioned yve"
}

# Waits for a visible window whose name matches $1 and prints its id; prints the failure
# and returns 1 when none comes: use as  w="$(window RE)" || fail "$w".
window() {
  local deadline=$((SECONDS + 90)) w=""
  while [ -z "$w" ] && [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "yve ended while waiting for the window $1"; return 1; }
    w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$w" ] || sleep 0.2
  done
  [ -n "$w" ] || { echo "no window named $1"; return 1; }
  echo "$w"
}

# The caption of the main window. Qt makes more than one X window; the main one is the
# window whose name is "yve - <the file shown>".
caption() {
  local w
  for w in $(xdotool search --name '^yve - ' 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null && return 0
  done
}
# Waits until the caption is $1.
expect_caption() {
  for _ in $(seq 60); do
    [ "$(caption)" = "$1" ] && return 0
    sleep 0.25
  done
  fail "caption is \"$(caption)\", expected \"$1\""
}
# Sends keys to the main window one at a time.
keys() {
  local w
  w="$(xdotool search --name '^yve - ' 2>/dev/null | head -1)"
  [ -n "$w" ] || fail "no main window to send keys to"
  xdotool windowfocus --sync "$w" key --delay 60 "$@" || fail "cannot send keys"
}

# From the start listing of $work down the names given, each the first name of its
# listing (four lines below the top), with Enter; the caption must name each listing or
# text on the way.
walk_down() {
  local path="$work" name
  expect_caption "yve - $work/micros.dir"
  for name in "$@"; do
    keys Down Down Down Down Return
    path="$path/$name"
    if [ -d "$path" ]; then expect_caption "yve - $path/micros.dir"; else expect_caption "yve - $path"; fi
  done
}
# The line field ("Str") of the visit of a file in Stack.txt, found through History.txt.
line_of() {
  local id
  id="$(awk -F'|' -v n="$1" '{ gsub(/ /, "", $4); gsub(/ /, "", $5) } $4 $5 == n { gsub(/ /, "", $3); print $3 }' History.txt | tr -d '\r' | head -1)"
  [ -n "$id" ] || fail "$1 is not in History.txt: $(cat History.txt)"
  awk -F'|' -v id="$id" '{ f = $4; gsub(/ /, "", f) } f == id { gsub(/ /, "", $8); print $8 }' Stack.txt | head -1
}
