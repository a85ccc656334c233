#!/usr/bin/env bash
# Starts the real program under a virtual X server in an empty directory, answers its
# first-run message boxes, checks the files it wrote, and asks its window to close.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"

cd "$work"
start

# Answer the first-run boxes (yve.ini created, Tras.txt not found), then wait for the window.
answer_boxes_until_window
[ "$answered" -ge 2 ] || fail "expected two first-run boxes, answered $answered"

expected=$(printf '[YVE]\r\n<MainDir=%s/>\r\n<Inf=FldLst.txt>\r\n<Plain=Plain.txt>\r\n<History=History.txt>\r\n<Stack=Stack.txt>\r\n<Macro=Macro.txt>\r\n<MonLog=MonLog.txt>\r\n<Tras=Tras.txt>\r\n' "$work")
[ "$(cat yve.ini)" = "$expected" ] || fail "yve.ini differs: $(cat -A yve.ini)"
[ "$(wc -l < Tras.txt)" -eq 35 ] || fail "Tras.txt should have 35 lines"

stop "closing"
echo "smoke: passed"
