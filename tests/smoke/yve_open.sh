#!/usr/bin/env bash
# Names on the command line, in the real program under a virtual X server. A file named
# at the start is shown (the caption names it) and Esc goes back to the visit the start
# resumed; naming the file the start resumes anyway does not make a second visit of it.
# A second copy started on the same data directory says so and ends with status 1,
# without touching the files of the first, which goes on and closes normally.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"

cd "$work"
dir="$work/папка с пробелом"
mkdir -p "$dir"
printf 'строка\r\n' > "$dir/файл 1.txt"

start "$dir/файл 1.txt"
answer_boxes_until_window
expect_caption "yve - $dir/файл 1.txt"
keys Escape
expect_caption "yve - $work/micros.dir"
stop "first run"

# The start resumes the listing; the directory named is entered from it.
start "$dir/"
answer_boxes_until_window
expect_caption "yve - $dir/micros.dir"
keys Escape
expect_caption "yve - $work/micros.dir"
keys Down Down Down Down Return
expect_caption "yve - $dir/micros.dir"
stop "second run"

# The listing of the directory is resumed and named again: Esc leaves it for the start
# listing, not for a second visit of itself.
start "папка с пробелом"
answer_boxes_until_window
expect_caption "yve - $dir/micros.dir"
keys Escape
expect_caption "yve - $work/micros.dir"

# A second copy while the first runs.
sleep 1
before="$(find "$work" -path "$work/out*" -prune -o -type f -printf '%p %s %T@\n' | sort)"
"$bin" "$dir/файл 1.txt" >"$work/second.log" 2>&1 &
second=$!
w="$(window 'Напоминание')" || fail "the second copy showed no message: $w $(cat "$work/second.log")"
xdotool windowfocus --sync "$w" key Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second copy did not end"
wait "$second"
rc=$?
[ "$rc" -eq 1 ] || fail "the second copy ended with status $rc: $(cat "$work/second.log")"
grep -q "another yve is running with the data directory $work/" "$work/second.log" ||
  fail "the second copy did not say why: $(cat "$work/second.log")"
after="$(find "$work" -path "$work/out*" -prune -o -path "$work/second.log" -prune -o -type f -printf '%p %s %T@\n' | sort)"
[ "$before" = "$after" ] || fail "the second copy changed files: $(diff <(echo "$before") <(echo "$after"))"

expect_caption "yve - $work/micros.dir"
stop "third run"
echo "open: passed"
