#!/usr/bin/env bash
# A soak of the real program under a virtual X server: N random events from a fixed seed
# (keys, typing, clicks, the wheel, the menu, the search form, the code pages) in a copy of
# a tree of texts. The program must never crash, report a sanitizer error or hang; when it
# ends (Esc from its first file, File > Quit) it must end with status 0 and is started
# again. Afterwards every file of the tree holds its original bytes, or edited bytes with
# backups beside it of which one holds the original bytes; nothing but backups, listings
# and change records was added; the data directory holds only its own files (no table
# was ever found damaged); nothing beside the tree and the data directory was touched.
#   yve_soak.sh PROGRAM [EVENTS [SEED]]
set -u
bin="$1"
events="${2:-300}"
seed="${3:-1}"
. "$(dirname "$0")/xvfb.sh"

tree="$work/tree"
orig="$work/orig"
data="$work/data"
mkdir -p "$orig" "$data"

# ---- The fixture tree ----
cp "$(dirname "$0")/../data/russian/"*.txt "$orig/"
mkdir -p "$orig/dos" "$orig/koi" "$orig/deep/a/b" "$orig/many" "$orig/пустая папка"
printf '┌──────────┬─────┐\n│ Таблица  │ 866 │\n├──────────┼─────┤\n│ строка   │  1  │\n└──────────┴─────┘\n' |
  iconv -f UTF-8 -t CP866 | sed 's/$/\r/' > "$orig/dos/рамка.txt"
printf 'Текст в KOI8-R: съешь же ещё этих мягких французских булок\r\n' | iconv -f UTF-8 -t KOI8-R > "$orig/koi/koi.txt"
printf 'имя с пробелом\r\nstory.txt\r\n"letter.txt"\r\n' | iconv -f UTF-8 -t CP1251 > "$orig/имя с пробелом.txt"
printf 'links: story dos/рамка.txt deep\r\n' | iconv -f UTF-8 -t CP1251 > "$orig/links.txt"
: > "$orig/empty.txt"
printf 'no line end at the end' > "$orig/noeol.txt"
printf 'unix\nline\nends\n' > "$orig/lf.txt"
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "%c", 97 + i % 26; printf "\r\nshort\r\n" }' > "$orig/long.txt"
awk -v s="$seed" 'BEGIN { srand(s); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 256) }' > "$orig/bin.dat"
for i in $(seq 40); do printf 'page %d\r\n' $(seq 200) > "$orig/many/f$i.txt"; done
printf 'deep notes\r\n' > "$orig/deep/a/b/notes.txt"
cp -a "$orig" "$tree"
ln -s story.txt "$tree/link.txt"
mkfifo "$tree/fifo"
printf '[YVE]\r\n<MainDir=%s/>\r\n' "$data" > "$data/yve.ini"
outside_before="$(ls -a "$work" "$(dirname "$work")" 2>/dev/null | grep -c 'micros\.dir')"

# Nothing the program starts can run: Start and Ctrl+Enter only get a warning.
export PATH_FOR_YVE=/nonexistent
run_yve() {
  (cd "$data" && PATH="$PATH_FOR_YVE" exec "$bin" "$tree/") >>"$work/out.log" 2>&1 &
  pid=$!
}

starts=0
boxes_answered=0
escapes_outside=0
probes=0
sanitizer() { grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' "$work/out.log"; }
check_alive() {
  [ -n "$pid" ] || return 1
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    local rc=$?
    pid=""
    sanitizer && fail "event $1: a sanitizer report (seed $seed)"
    [ "$rc" -eq 0 ] || fail "event $1: yve ended with status $rc (seed $seed): $(tail -20 "$work/out.log")"
    return 1
  fi
  return 0
}
start_yve() {
  run_yve
  starts=$((starts + 1))
  local deadline=$((SECONDS + 120)) w
  while [ "$SECONDS" -lt "$deadline" ]; do
    check_alive "start $starts" || fail "yve ended while starting"
    answer_dialogs
    win="$(xdotool search --name '^yve - ' 2>/dev/null | head -1)"
    [ -n "$win" ] && return 0
    sleep 0.2
  done
  fail "start $starts: no window (seed $seed)"
}

# Message boxes are answered, the program's other dialogs closed with Esc.
answer_dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --name "$boxes|^FontDialog\$|Что поищем|^Select (Font|Color)\$" 2>/dev/null); do
    xdotool windowfocus --sync "$w" key Escape 2>/dev/null && boxes_answered=$((boxes_answered + 1))
    sleep 0.1
  done
}

# The caption names the file shown: back into the tree at once when it is outside.
keep_inside() {
  local c
  c="$(xdotool getwindowname "$win" 2>/dev/null)"
  if [ -z "$c" ]; then
    # The window is gone: the program is closing.
    for _ in $(seq 200); do check_alive "$e" || return 0; sleep 0.1; done
    fail "event $e: the window went, the program stays (seed $seed)"
  fi
  case "$c" in
    "yve - $tree/"* | "yve - $tree") ;;
    "yve - "*) escapes_outside=$((escapes_outside + 1)); send key Escape ;;
  esac
}

send() { xdotool windowfocus --sync "$win" "$@" 2>/dev/null; }

# Hang check: the popup menu must come up (one more visible window) and go again. A
# press the editor takes as half of a double press opens none: three tries.
visible() { xdotool search --onlyvisible --name '.*' 2>/dev/null | wc -l; }
probe() {
  local before try
  for try in 1 2 3; do
    before="$(visible)"
    sleep 0.5
    send mousemove --window "$win" 300 150 click 3
    for _ in $(seq 30); do
      check_alive "$1" || return 0
      if [ "$(visible)" -gt "$before" ]; then
        answer_dialogs
        xdotool key Escape 2>/dev/null
        probes=$((probes + 1))
        return 0
      fi
      answer_dialogs
      sleep 0.1
    done
  done
  echo "visible windows:"
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do echo "  $w $(xdotool getwindowname "$w" 2>/dev/null)"; done
  command -v gdb >/dev/null && gdb -p "$pid" -batch -ex "thread apply 1 bt 40" 2>/dev/null | grep -E '^#' | grep -v 'libQt6|libglib|libc\.so' | head -30
  fail "event $1: no menu after three right clicks: the program hangs (seed $seed)"
}

keys=(Return Return F2 F3 F3 F3 BackSpace Insert Delete F7 Next Prior ctrl+End ctrl+Home
      ctrl+Next ctrl+Prior Up Down Down Down Left Right Home End F5 F6 ctrl+Return)
menus=(
  "Down Down Down Right Return"             # Dos Win > Dos
  "Down Down Down Right Down Return"        # Dos Win > Win
  "Down Down Down Right Down Down Return"   # Dos Win > KOI
  "Down Down Right Down Down Return"        # Options > Read Only
  "Down Down Right Return"                  # Options > Font...
  "Down Right Down Return"                  # File > Open
)
words=(abc Жёлтый 12345 x мир QWERTY)

RANDOM="$seed"
start_yve
began=$SECONDS
for ((e = 1; e <= events; e++)); do
  if ! check_alive "$e"; then start_yve; fi
  r=$((RANDOM % 100))
  if [ "$r" -lt 1 ]; then
    # Esc, or now and then File > Quit: both may end the program.
    if [ $((RANDOM % 4)) -eq 0 ]; then
      send mousemove --window "$win" 200 100 click 3
      sleep 0.35
      xdotool key --delay 40 Down Right Return 2>/dev/null
    else
      send key Escape
    fi
  elif [ "$r" -lt 55 ]; then
    send key "${keys[RANDOM % ${#keys[@]}]}"
  elif [ "$r" -lt 70 ]; then
    send type --delay 20 "${words[RANDOM % ${#words[@]}]}"
  elif [ "$r" -lt 85 ]; then
    # A click anywhere in the window, the information line included.
    send mousemove --window "$win" $((RANDOM % 600)) $((RANDOM % 420)) click 1
  elif [ "$r" -lt 90 ]; then
    send mousemove --window "$win" 300 200 click $((4 + RANDOM % 2))
  elif [ "$r" -lt 97 ]; then
    before="$(visible)"
    send mousemove --window "$win" $((50 + RANDOM % 400)) $((50 + RANDOM % 250)) click 3
    sleep 0.35
    # shellcheck disable=SC2086
    xdotool key --delay 40 ${menus[RANDOM % ${#menus[@]}]} 2>/dev/null
    sleep 0.2
    answer_dialogs
    # A menu still open (it came late) is closed; an Esc to the editor would go back.
    [ "$(visible)" -gt "$before" ] && xdotool key Escape 2>/dev/null
  else
    # The search form: a pattern down, or every occurrence in the file on the caret line.
    send mousemove --window "$win" 300 150 click 3
    sleep 0.35
    xdotool key --delay 40 Down Down Down Down Return 2>/dev/null
    sleep 0.3
    xdotool type --delay 20 "${words[RANDOM % ${#words[@]}]}" 2>/dev/null
    if [ $((RANDOM % 2)) -eq 0 ]; then xdotool key Return 2>/dev/null; else xdotool key alt+a 2>/dev/null; fi
  fi
  answer_dialogs
  check_alive "$e" && keep_inside
  [ $((e % 100)) -eq 0 ] && probe "$e"
  [ $((e % 500)) -eq 0 ] && echo "soak: $e events, $((SECONDS - began)) s, $starts starts"
done
if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  answer_dialogs
  kill -TERM "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; answer_dialogs; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "yve did not close at the end (seed $seed)"
  check_alive "end" || true
fi
took=$((SECONDS - began))
sanitizer && fail "a sanitizer report (seed $seed)"

# ---- What the tree holds now ----
is_backup() { [[ "$1" =~ ~[0-9]{6}(\.[0-9]+)?$ ]]; }
# The original bytes of a file: itself, or held by one of its backups (a backup edited in
# turn keeps them in its own backups).
holds() {
  local f="$1" want="$2" b
  cmp -s "$f" "$want" && return 0
  for b in "$f"~[0-9][0-9][0-9][0-9][0-9][0-9] "$f"~[0-9][0-9][0-9][0-9][0-9][0-9].*; do
    [ -e "$b" ] && is_backup "$b" && holds "$b" "$want" && return 0
  done
  return 1
}
edited=0
while IFS= read -r -d '' o; do
  rel="${o#"$orig"/}"
  f="$tree/$rel"
  [ -f "$f" ] || fail "$rel is gone (seed $seed)"
  holds "$f" "$o" || fail "the original bytes of $rel are lost: $(ls -la "$(dirname "$f")") (seed $seed)"
  if ! cmp -s "$f" "$o"; then
    edited=$((edited + 1))
    # Written back by the program: every line ends in CR LF.
    LC_ALL=C grep -qP '(?<!\r)\n' "$f" && fail "$rel was written with a bare LF (seed $seed)"
  fi
done < <(find "$orig" -type f -print0)
[ -L "$tree/link.txt" ] || fail "link.txt is no longer a symbolic link"
[ -p "$tree/fifo" ] || fail "the FIFO was replaced"
while IFS= read -r -d '' f; do
  rel="${f#"$tree"/}"
  name="${f##*/}"
  [ -e "$orig/$rel" ] && continue
  case "$rel" in link.txt | fifo) continue ;; esac
  # A listing and its backups: a listing left with no lines of the user's is removed,
  # its backups stay.
  [[ "$name" == micros.dir || "$name" == micros.dir~* ]] && continue
  if is_backup "$f"; then
    [ -e "${f%~*}" ] || fail "$rel is a backup of nothing (seed $seed)"
    continue
  fi
  if [[ "$name" == '~b$'* ]]; then
    [ -e "$(dirname "$f")/${name#\~b\$}" ] || fail "$rel records changes of nothing (seed $seed)"
    continue
  fi
  fail "the tree holds a file it should not: $rel (seed $seed)"
done < <(find "$tree" -mindepth 1 ! -type d -print0)
for f in "$data"/*; do
  case "${f##*/}" in
    yve.ini | Tras.txt | FldLst.txt | Plain.txt | History.txt | Stack.txt | Macro.txt | MonLog.txt | Hits.dir | history.dir | micros.dir | Test.txt) ;;
    *) fail "the data directory holds ${f##*/} (seed $seed): $(cat "$f" | head -5)" ;;
  esac
done
[ "$(ls -a "$work" "$(dirname "$work")" 2>/dev/null | grep -c 'micros\.dir')" = "$outside_before" ] ||
  fail "a listing was left beside the tree (seed $seed)"
shown="$(grep -c "^|" "$data/History.txt")"
echo "soak: passed: $events events (seed $seed) in ${took} s, $starts starts, $((shown - 1)) files shown, $edited files edited, $boxes_answered dialogs answered, $escapes_outside steps out of the tree undone, $probes hang probes answered"
