# Sourced by scripts/run and its test: a virtual X server and a VNC server for it that
# only this machine reaches and only with a one-time password.
#
# headless_start DIR  makes DIR (readable by this user alone) and starts in it:
#   - Xvfb on a display it finds free, accepting only clients holding the cookie in DIR/Xauthority;
#   - x11vnc on 127.0.0.1, on the first free port from 5900, asking for a fresh random
#     password kept (encrypted the VNC way) in DIR/passwd, mode 600.
# It sets DISPLAY and XAUTHORITY (exported), headless_port and headless_password; the
# password is never put on a command line, where other users could read it.
# headless_stop    ends both servers and removes DIR.

headless_dir=""
headless_xvfb=""
headless_vnc=""
headless_port=""
headless_password=""

headless_fail() { echo "headless: $*" >&2; headless_stop; return 1; }

headless_start() {
  headless_dir="$1"
  (umask 077 && mkdir -p "$headless_dir") || { echo "headless: cannot make $1" >&2; return 1; }
  chmod 700 "$headless_dir"

  # The server takes every cookie of its -auth file whatever display it names, so the
  # cookie is written before the server picks a free display itself (no race with other
  # servers starting), then filed under that display for the clients.
  export XAUTHORITY="$headless_dir/Xauthority"
  local cookie num="" i
  cookie="$(mcookie)"
  (umask 077 && : >"$XAUTHORITY")
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || headless_fail "xauth failed" || return 1
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -noreset -screen 0 1280x800x24 -nolisten tcp \
    3>"$headless_dir/display" >/dev/null 2>&1 &
  headless_xvfb=$!
  for i in $(seq 300); do
    num="$(tr -d '[:space:]' <"$headless_dir/display")"
    [ -n "$num" ] && break
    kill -0 "$headless_xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$num" ] || headless_fail "Xvfb did not start" || return 1
  xauth -q -f "$XAUTHORITY" add ":$num" . "$cookie" || headless_fail "xauth failed" || return 1
  export DISPLAY=":$num"

  # Eight letters and digits: VNC authentication uses only the first eight characters.
  local random
  random="$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  headless_password="${random:0:8}"
  (umask 077 && printf '%s\n%s\ny\n' "$headless_password" "$headless_password" |
     x11vnc -storepasswd "$headless_dir/passwd" >/dev/null 2>&1) ||
    headless_fail "x11vnc could not store the password" || return 1
  [ -s "$headless_dir/passwd" ] || headless_fail "no password file" || return 1

  # x11vnc gives up when it believes it runs in a Wayland session; this one is X.
  env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 \
    x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -autoport 5900 \
      -rfbauth "$headless_dir/passwd" -forever -shared \
      >"$headless_dir/vnc.out" 2>"$headless_dir/vnc.log" &
  headless_vnc=$!
  for i in $(seq 200); do
    headless_port="$(sed -n 's/^PORT=\([0-9][0-9]*\)$/\1/p' "$headless_dir/vnc.out" 2>/dev/null)"
    [ -n "$headless_port" ] && return 0
    kill -0 "$headless_vnc" 2>/dev/null || break
    sleep 0.1
  done
  headless_fail "x11vnc did not start: $(tail -n 3 "$headless_dir/vnc.log" 2>/dev/null)"
}

headless_stop() {
  # Safe under set -e: scripts/run calls it from its exit trap.
  local p
  for p in $headless_vnc $headless_xvfb; do kill "$p" 2>/dev/null || true; done
  for p in $headless_vnc $headless_xvfb; do wait "$p" 2>/dev/null || true; done
  if [ -n "$headless_dir" ]; then rm -rf "$headless_dir"; fi
  headless_vnc="" headless_xvfb="" headless_dir=""
  return 0
}
