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

start
answer_boxes_until_window
walk_down a b notes.a
for _ in $(seq 39); do keys Down; done
sleep 1
stop "first run"
[ "$(line_of "$work/a/b/notes.a")" = 40 ] || fail "the first close kept line $(line_of "$work/a/b/notes.a")"

start
answer_boxes_until_window
expect_caption "yve - $work/a/b/notes.a"
keys Escape
expect_caption "yve - $work/a/b/micros.dir"
sleep 1
stop "second run"
# Leaving the text by Esc kept the line it was reopened at, and the listing its own line.
[ "$(line_of "$work/a/b/notes.a")" = 40 ] || fail "the second start did not reopen line 40"
[ "$(line_of "$work/a/b/micros.dir")" = 5 ] || fail "Esc did not return to line 5 of the listing"
echo "resume: passed"
