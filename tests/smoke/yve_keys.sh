#!/usr/bin/env bash
# Drives the real program under a virtual X server with keys and a click, and checks on
# window images that the caret and the pages move: Down three times, PgDn, Ctrl+PgDn and a
# left click on a text line each change the window. The working directory holds 150 files
# so that its listing runs over several pages.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"
shots="$work/shots"
mkdir "$shots"

cd "$work"
for i in $(seq 150); do : > "f$i"; done

# First run: answer the first-run boxes, so that the second run starts without any.
start
answer_boxes_until_window
stop "first run"

start
win="$(window '^yve( - .*)?$')" || fail "second run: $win"
xdotool windowfocus --sync "$win" || fail "cannot focus the yve window"

# Images: xwd writes a header (big-endian 32-bit fields; width, height and bytes per line
# are fields 4, 5 and 12) followed by the pixel rows, 4 bytes a pixel at 24 bits depth.
n=0
shot() {
  n=$((n + 1))
  xwd -silent -id "$win" > "$shots/$n.xwd" || fail "xwd failed on image $n"
}
shot
read -r _ _ _ _ width height _ _ _ _ _ _ stride _ < <(od -An -t u4 --endian=big -N 56 -w56 "$shots/1.xwd")
size=$(stat -c %s "$shots/1.xwd")
data=$((size - stride * height))
[ "$width" -gt 100 ] && [ "$height" -gt 100 ] && [ "$data" -gt 0 ] || fail "unexpected image $width x $height"

# The caret blinks every 350 ms by inverting its cell (about 8x16 pixels), so two images
# taken at different moments may differ by the caret alone: at most two cells, the old and
# the new place, 2 x 8 x 16 x 4 = 1024 bytes. Each comparison therefore looks at two parts:
#  - the information line, the bottom 20 rows: the caret never draws there, so any
#    difference is real (its "XY" field shows the caret's column and line);
#  - the text above it: only a difference of more than 4096 bytes, four times what the
#    caret alone can make, counts as the pages having moved.
band=20
caret_max=1024
pages_min=4096
# Prints "<differing bytes in the text> <differing bytes in the information line>".
diffs() {
  cmp -l "$shots/$1.xwd" "$shots/$2.xwd" | awk -v d="$data" -v s="$stride" -v top=$((height - band)) '
    { if (int(($1 - 1 - d) / s) >= top) info++; else text++ }
    END { printf "%d %d\n", text, info }'
}

# Waits until the window has stopped changing apart from the caret's blinking: two images
# 0.3 s apart with the same information line and the text differing by no more than the
# caret could. Leaves the last of them as the image "before" the next action.
settle() {
  local t i
  shot
  for _ in $(seq 40); do
    sleep 0.3
    shot
    read -r t i < <(diffs $((n - 1)) "$n")
    [ "$i" -eq 0 ] && [ "$t" -le "$caret_max" ] && return 0
  done
  fail "the window keeps changing before $1 (text $t, information line $i bytes)"
}

# Takes images after an action until one differs from the image before it in the way the
# action must show ("info": the information line; "pages": the text by more than the caret),
# for a few seconds: a loaded machine may take a while to run the editor's queue.
expect() {
  local what="$1" kind="$2" before="$n" t i
  for _ in $(seq 16); do
    sleep 0.5
    alive "after $what"
    shot
    read -r t i < <(diffs "$before" "$n")
    case "$kind" in
      info) [ "$i" -gt 0 ] && return 0 ;;
      pages) [ "$t" -gt "$pages_min" ] && [ "$i" -gt 0 ] && return 0 ;;
    esac
  done
  fail "$what did not change the window visibly (text $t, information line $i bytes differ)"
}

# One Down first: the first key also lights the shift-state field, which must not count
# as the caret moving.
settle "the first key"
xdotool key Down
expect "the first Down" info

settle "Down"
xdotool key Down Down Down
expect "Down three times" info

settle "PgDn"
xdotool key Next
expect "PgDn" pages

settle "Ctrl+PgDn"
xdotool key ctrl+Next
expect "Ctrl+PgDn" pages

# The pointer's position shows in the information line as well: move it first, wait for
# that, and only then click, so that the comparison shows the click alone. The point lies
# on a text line a third of the way down, a few columns in; the caret is on the last line.
xdotool mousemove --window "$win" 100 $((height / 3)) || fail "cannot move the pointer"
settle "the click"
xdotool click 1
expect "the left click" info

xdotool search --name "$boxes" >/dev/null 2>&1 && fail "a message box appeared"
alive "before closing"
stop "closing"
echo "keys: passed"
