# Sourced by the tests of the real program: a working directory and a virtual X server
# of their own, both removed on exit. Sets work, xvfb, pid (the program, once started),
# DISPLAY and fail().

work="$(mktemp -d)"
# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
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
