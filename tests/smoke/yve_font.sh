#!/usr/bin/env bash
# Chooses the text font in the real program under a virtual X server: the popup menu's
# Options > Font... opens the font dialog, the name "DejaVu Sans Mono" is typed into its
# name box and OK pressed. The page must be drawn anew, Plain.txt must name the font
# after closing, and the next start must draw the text in it again.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"
shots="$work/shots"
mkdir "$shots"
font='DejaVu Sans Mono'

cd "$work"

n=0
shot() {
  n=$((n + 1))
  xwd -silent -id "$win" > "$shots/$n.xwd" || fail "xwd failed on image $n"
}
# Differing bytes of two images in the text area (above the 20 rows of the information
# line, which shows clock and pointer values).
textdiff() {
  cmp -l "$shots/$1.xwd" "$shots/$2.xwd" | awk -v d="$data" -v s="$stride" -v top=$((height - 20)) '
    { if (int(($1 - 1 - d) / s) < top) text++ } END { print text + 0 }'
}
# Waits until two images 0.3 s apart differ in the text by no more than the blinking
# caret could (two cells of about 8 x 16 pixels), leaving the last one as image $n.
settle() {
  local t
  shot
  for _ in $(seq 40); do
    sleep 0.3
    shot
    t=$(textdiff $((n - 1)) "$n")
    [ "$t" -le 1024 ] && return 0
  done
  fail "the window keeps changing $1"
}
main_window() {
  win="$(window '^yve( - .*)?$')" || fail "$win"
  xdotool windowfocus --sync "$win" || fail "cannot focus the yve window"
  if [ -z "${data:-}" ]; then
    shot
    read -r _ _ _ _ width height _ _ _ _ _ _ stride _ < <(od -An -t u4 --endian=big -N 56 -w56 "$shots/$n.xwd")
    data=$(( $(stat -c %s "$shots/$n.xwd") - stride * height ))
  fi
}

# First run: answer the first-run boxes, so that the next runs start without any.
start
answer_boxes_until_window
stop "first run"

start
main_window
settle "after the start"
before=$n

# The popup menu opens where the right button is released; Options is its second entry
# and Font... the first of its submenu.
xdotool mousemove --window "$win" 150 120 click 3 || fail "cannot click"
sleep 1
xdotool key Down Down Right Return
dlg="$(window '^FontDialog$')" || fail "$dlg"
xdotool windowfocus --sync "$dlg" || fail "cannot focus the font dialog"
# The name box is at the top left of the dialog, OK at its bottom left.
xdotool mousemove --window "$dlg" 100 17 click 1
xdotool key ctrl+a
xdotool type --delay 20 "$font"
sleep 0.5
xdotool mousemove --window "$dlg" 58 384 click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^FontDialog$' >/dev/null 2>&1 || break
  sleep 0.2
done
xdotool search --onlyvisible --name '^FontDialog$' >/dev/null 2>&1 && fail "the font dialog stayed open"
xdotool mousemove --window "$win" 5 5
settle "after OK"
chosen=$n
changed=$(textdiff "$before" "$chosen")
[ "$changed" -gt 20000 ] || fail "the text was not drawn anew in the chosen font ($changed bytes differ)"
xdotool search --name "$boxes" >/dev/null 2>&1 && fail "a message box appeared"
stop "closing after the choice"

grep -q "^|$font|" Plain.txt || fail "Plain.txt does not name the font: $(cat -A Plain.txt)"

# The next start draws the text in the chosen font: its image is far closer to the one
# after OK than to the one before (the listing's own lines may differ a little).
start
main_window
xdotool mousemove --window "$win" 5 5
settle "after the restart"
again=$n
to_chosen=$(textdiff "$chosen" "$again")
to_before=$(textdiff "$before" "$again")
[ $((to_chosen * 4)) -lt "$to_before" ] ||
  fail "after the restart the text is not in the chosen font ($to_chosen bytes from it, $to_before from the old one)"
xdotool search --name "$boxes" >/dev/null 2>&1 && fail "a message box appeared after the restart"
stop "closing after the restart"
grep -q "^|$font|" Plain.txt || fail "Plain.txt lost the font on the second close"
echo "font: passed"
