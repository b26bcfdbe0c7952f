#!/usr/bin/env bash
# The viewer stand-ins run headless on the files a user may give them.
set -u
build=$(cd "$1" && pwd)
fails=0
work=$(mktemp -d /tmp/qv.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
: > none.keys
export QOR_KEYS=none.keys QOR_SCREEN=screen.txt QOR_ROWS=25

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
status_line() { sed -n 25p screen.txt | sed 's/ *$//'; }

# An empty text says so rather than count a first line of none.
: > empty.txt
for v in qor_tv qor_sv; do
  "$build/standins/$v" empty.txt
  check "$v waits for a key on an empty file" 3 $?
  check "$v calls an empty file empty" " The file is empty      <esc> - back" "$(status_line)"
done
printf 'one\r\ntwo\r\n' > two.txt
"$build/standins/qor_tv" two.txt
check "qor_tv counts the lines" " Line 1 of 2      ↑↓ PgUp PgDn Home End      <esc> - back" "$(status_line)"

[ $fails -eq 0 ]
