# Sourced by the tests of the real program: a working directory and a virtual X server
# of their own, both removed on exit. Sets work, xvfb, pid (the program, once started),
# DISPLAY and fail().

work="$(mktemp -d)"
# Xvfb picks a free display itself and writes its number once it accepts connections.
# -noreset: without it the server resets when the last client leaves, and a program
# started again right after a close finds no display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
pid=""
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

# Runs until the program's window "yve" is up, answering every message box on the way
# (warnings and traces of a first run); counts them in $answered. Fails when the program
# ends or the window never comes (a loaded machine and a sanitizer build start slowly).
answered=0
answer_boxes_until_window() {
  local deadline=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "yve ended early: $(cat "$work/out.log" 2>/dev/null)"
    for w in $(xdotool search --name 'Напоминание|Трассировка' 2>/dev/null); do
      xdotool windowfocus --sync "$w" key Return 2>/dev/null && answered=$((answered + 1))
      sleep 0.3
    done
    if [ -f Tras.txt ] && xdotool search --name '^yve( - .*)?$' >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "no window captioned yve"
}
