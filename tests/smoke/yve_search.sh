#!/usr/bin/env bash
# Searching in the real program under a virtual X server: the popup menu's Поиск...
# opens the search form, "cat" typed and Return finds it in a text, F7 the next; Поиск в
# файле (Alt+A) on a listing line lists the hits of that file, Enter on the third hit
# opens the text there, Esc twice leads back through the list to the listing; Поиск в
# файлах (Alt+F) from the listing's top lists the hits below it and names the FIFO it
# passed by without waiting on it. No message box on the way.
set -u
bin="$1"
. "$(dirname "$0")/xvfb.sh"

cd "$work"
mkdir -p docs/sub
printf 'first line\r\nthe cat sat\r\nno\r\ncat and cat\r\n' > docs/a.txt
printf 'sub cat\r\n' > docs/sub/b.txt
mkfifo docs/pipe

# The popup menu opens where the right button is released; Поиск... is its fourth entry.
search_form() {
  local w dlg
  w="$(xdotool search --name '^yve - ' 2>/dev/null | head -1)"
  xdotool mousemove --window "$w" 150 120 click 3 || fail "cannot click"
  sleep 1
  xdotool key Down Down Down Down Return
  dlg="$(window 'Что поищем')" || fail "$dlg"
  xdotool windowfocus --sync "$dlg" || fail "cannot focus the search form"
}
# The hit list's lines as UTF-8.
hits() { iconv -f cp1251 -t utf-8 Hits.dir; }

start
answer_boxes_until_window
expect_caption "yve - $work/micros.dir"
keys Down Down Down Down Return
expect_caption "yve - $work/docs/micros.dir"
# sub, pipe, then a.txt
keys Down Down Down Down Down Down Return
expect_caption "yve - $work/docs/a.txt"

search_form
xdotool type --delay 30 "cat"
xdotool key Return
sleep 1
keys F7 Escape
expect_caption "yve - $work/docs/micros.dir"

search_form
xdotool key alt+a
expect_caption "yve - $work/Hits.dir"
[ "$(grep -c "\"$work/docs/a.txt\" [0-9]" Hits.dir)" = 3 ] || fail "the file search listed: $(hits)"
# The list starts on its first hit: two lines down is the third.
keys Down Down Return
expect_caption "yve - $work/docs/a.txt"
keys Escape
expect_caption "yve - $work/Hits.dir"
keys Escape
expect_caption "yve - $work/docs/micros.dir"

keys ctrl+Prior
search_form
xdotool key alt+f
expect_caption "yve - $work/Hits.dir"
hits | grep -q "sub cat .*\"$work/docs/sub/b.txt\" 1 5" || fail "the search in files missed sub/b.txt: $(hits)"
[ "$(grep -c "\"$work/docs/a.txt\" [0-9]" Hits.dir)" = 3 ] || fail "the search in files missed a.txt: $(hits)"
hits | grep -q "канал или устройство .*\"$work/docs/pipe\"" || fail "the FIFO is not named: $(hits)"
xdotool search --name "$boxes" >/dev/null 2>&1 && fail "a message box appeared"
stop "closing"
# Find next and F7 left the text on line 4; Enter on the third hit opened it there too.
[ "$(line_of "$work/docs/a.txt")" = 4 ] || fail "a.txt was left on line $(line_of "$work/docs/a.txt")"
echo "search: passed"
