#!/usr/bin/env bash
# Starts the headless display of scripts/run and checks that it is no open door: the VNC
# server listens on this machine only, offers VNC authentication and nothing else, refuses
# a wrong answer, keeps its password in a file only this user reads and never shows it on
# a command line; the X server refuses clients without the cookie.
set -u
headless="$1"
. "$headless"
fail() { echo "FAIL: $*"; headless_stop; exit 1; }
base="$(mktemp -d)"
trap 'headless_stop; rm -rf "$base"' EXIT
# As from a terminal of a Wayland desktop, where x11vnc would refuse to serve.
export WAYLAND_DISPLAY= XDG_SESSION_TYPE=wayland
headless_start "$base/display" || fail "the headless display did not start"

[ "$(stat -c %a "$headless_dir")" = 700 ] || fail "the display's directory is not private"
[ "$(stat -c %a "$headless_dir/passwd")" = 600 ] || fail "the password file is readable by others"
[ ${#headless_password} -eq 8 ] || fail "password of ${#headless_password} characters"
if ps -eo args= | grep -F -- "$headless_password" | grep -v grep >/dev/null; then
  fail "the password shows on a command line"
fi

# Reads N bytes from the connection on fd 3 as decimal numbers, one a line.
bytes() { dd bs=1 count="$1" <&3 2>/dev/null | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d'; }

# RFB 3.8: the server's version, ours, then the list of security types it offers.
exec 3<>"/dev/tcp/127.0.0.1/$headless_port" || fail "cannot reach 127.0.0.1:$headless_port"
version="$(dd bs=1 count=12 <&3 2>/dev/null)"
[[ "$version" == "RFB 003.00"* ]] || fail "not an RFB server: '$version'"
printf 'RFB 003.008\n' >&3
types=($(bytes 1))
[ "${types[0]:-0}" -gt 0 ] || fail "the server offers no security type"
offered=($(bytes "${types[0]}"))
[ "${offered[*]}" = "2" ] || fail "offered security types '${offered[*]}', want only 2 (VNC)"

# VNC authentication with a wrong answer to the 16-byte challenge must fail.
printf '\002' >&3
challenge=($(bytes 16))
[ ${#challenge[@]} -eq 16 ] || fail "no challenge"
printf '%016d' 0 >&3
result=($(bytes 4))
[ "${result[*]}" = "0 0 0 1" ] || fail "a wrong password got security result '${result[*]}'"
exec 3>&-

# Asking for no authentication on a fresh connection gets nothing either.
exec 3<>"/dev/tcp/127.0.0.1/$headless_port" || fail "cannot reach the server again"
dd bs=1 count=12 <&3 >/dev/null 2>&1
printf 'RFB 003.008\n' >&3
n=($(bytes 1)); bytes "${n[0]:-0}" >/dev/null
printf '\001' >&3
result=($(bytes 4))
[ "${result[*]}" != "0 0 0 0" ] || fail "the server let a client in without a password"
exec 3>&-

# No other address of the machine reaches it.
for addr in $(hostname -I 2>/dev/null); do
  case "$addr" in 127.*|::1|*:*) continue ;; esac
  if (exec 4<>"/dev/tcp/$addr/$headless_port") 2>/dev/null; then
    fail "the VNC server answers on $addr"
  fi
done

# The X server itself takes only clients holding the cookie.
XAUTHORITY=/dev/null xdotool getdisplaygeometry >/dev/null 2>&1 &&
  fail "the X server let in a client without the cookie"
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the cookie holder was refused"
# Stopping, even under set -e as scripts/run does, ends both servers and leaves no trace.
dir="$headless_dir" servers="$headless_vnc $headless_xvfb"
(set -euo pipefail; headless_stop)
[ $? -eq 0 ] || fail "headless_stop failed under set -e"
[ ! -e "$dir" ] || fail "the display's directory is left behind"
# The servers were told to stop; on a busy machine they may take a moment to go.
for p in $servers; do
  for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$p" 2>/dev/null && fail "server $p still runs 10 s after it was stopped"
done
echo "ok: port $headless_port"
