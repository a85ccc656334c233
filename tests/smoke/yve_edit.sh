#!/usr/bin/env bash
# Editing in the real program under a virtual X server: onto a text, F3 allows editing,
# letters typed over a line end and over Russian letters typed through the keyboard, two
# Backspaces at the end of a last line that has no line end; Esc writes the text back.
# The file then holds exactly the edited text in Windows-1251 with CR LF ends, one backup
# holds exactly the old bytes, and a second text opened and left without an edit is not
# written at all.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"

cd "$work"
mkdir -p a b
printf 'first line\r\nsecond line\r\nthird\n\nlast without end' > a/t.txt
cp a/t.txt old.txt
printf 'untouched\r\n' > b/u.txt
before="$(stat -c '%i %Y %y' b/u.txt)"

# Russian letters are typed as a user with a Russian layout types them.
setxkbmap -layout us,ru || fail "cannot set the keyboard layouts"
start
answer_boxes_until_window
walk_down a t.txt
keys F3 End
xdotool type --delay 80 "XYZ" || fail "cannot type"
keys Down Home
xdotool type --delay 80 "Жёлтый" || fail "cannot type"
keys Down Down Down End BackSpace BackSpace
keys Escape
expect_caption "yve - $work/a/micros.dir"
keys Escape
expect_caption "yve - $work/micros.dir"
keys Down Return  # the caret came back to a/; b/ is next
expect_caption "yve - $work/b/micros.dir"
keys Down Down Down Down Return
expect_caption "yve - $work/b/u.txt"
keys F3 Down
keys Escape
expect_caption "yve - $work/b/micros.dir"
xdotool search --name "$boxes" >/dev/null 2>&1 && fail "a message box appeared"
stop "closing"

# "Жёлтый" in Windows-1251.
expected="$(printf 'first lineXYZ\r\n\306\270\353\362\373\351 line\r\nthird\r\n\r\nlast without e\r\n' | od -An -c)"
[ "$(od -An -c a/t.txt)" = "$expected" ] || fail "the text written back differs: $(od -c a/t.txt)"
set -- a/t.txt~*
[ "$#" -eq 1 ] && [ -f "$1" ] || fail "expected exactly one backup, found: $(ls a)"
cmp -s "$1" old.txt || fail "the backup does not hold the old bytes: $(od -c "$1")"
[ "$(stat -c '%i %Y %y' b/u.txt)" = "$before" ] || fail "the unedited text was written"
[ "$(ls b)" = "u.txt" ] || fail "something was written beside the unedited text: $(ls b)"
echo "edit: passed"
