#!/usr/bin/env bash
# Walking with Enter and Esc in the real program under a virtual X server: from the start
# listing into a/, into a/b/, onto a text there; Esc twice back to the listing of a/, the
# caption naming each file on the way; Esc twice more back to the start listing and out
# of the program, which ends with status 0. Every listing left held nothing of the user's
# and is gone, the text is untouched, and the caret came back to the lines it left.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"

cd "$work"
mkdir -p a/b
for i in $(seq 30); do printf 'line %d\r\n' "$i"; done > a/b/notes.a
sum="$(md5sum < a/b/notes.a)"

start
answer_boxes_until_window
walk_down a b notes.a
keys Down Down
keys Escape
expect_caption "yve - $work/a/b/micros.dir"
keys Escape
expect_caption "yve - $work/a/micros.dir"
xdotool search --name "$boxes" >/dev/null 2>&1 && fail "a message box appeared during the walk"
keys Escape
expect_caption "yve - $work/micros.dir"
keys Escape
ended "Esc from the start listing"

[ "$(md5sum < a/b/notes.a)" = "$sum" ] || fail "the text was changed"
ls a/b | grep -q '^notes\.a~' && fail "the unedited text got a backup"
for d in . a a/b; do
  [ -e "$d/micros.dir" ] && fail "the listing of $d was left on disk: $(cat -A "$d/micros.dir")"
done
[ "$(line_of "$work/a/b/notes.a")" = 3 ] || fail "the text was left at line $(line_of "$work/a/b/notes.a")"
[ "$(line_of "$work/a/b/micros.dir")" = 5 ] || fail "Esc did not return to line 5 of the listing of a/b"
[ "$(line_of "$work/a/micros.dir")" = 5 ] || fail "Esc did not return to line 5 of the listing of a"
echo "walk: passed"
