#!/usr/bin/env bash
# A QPL run played headless through the main menu (qor), the analysis-module
# stand-in and back to qor_com.  The stream "QOR.mac" is written here by hand
# as qor_com's executor would leave it once its first Esc has ended qor_com:
# conf_qor names it at byte 1 with the run under way.
#   1. A task that runs: the module takes the header record, opens the data
#      file, leaves at the last Esc, and "4" starts qor_com.
#   2. A task whose data file is missing: the module saves "~qor.scr", cuts
#      the stream to "4" and ends with exit value 1; qor_com comes back.
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fails=0
top=$(mktemp -d /tmp/qe.XXXXXX)
trap 'rm -rf "$top"' EXIT
pkg=$top/pkg
work=$top/work
mkdir -p "$pkg" "$work"
for p in qor_com qor_mat qor_adv qor_cus standins/qor standins/qor_module; do
  cp "$build/$p" "$pkg/" || { echo "FAIL: $p is not built"; exit 1; }
done
"$build/tools/qorfix" "$source_dir/data/samples/cars.txt" "$work/CARS.QOR" || { echo "FAIL: qorfix"; exit 1; }
cd "$work"
: > none.keys
export QOR=$pkg PATH=/usr/bin:/bin QOR_KEYS=$work/none.keys QOR_ROWS=25
unset QOR_SCREEN QOR_SCREEN_CELLS

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}

# conf_qor with a playing stream: record 5's run state, last exit value and
# macro mode; record 8 the stream and its position.
conf() {  # run state, last exit value, stream position, from_main_menu (default 0)
  blank=$(printf '%79s' '')
  printf '%s\r\n%s\r\n%s\r\n' "$blank" "$blank" "$blank"
  printf '%-79s\r\n' "$(printf '%57s' '') 8 1 3 4 5 71624 2"
  printf '%-79s\r\n' "    1    1    1    2    0    1    0$(printf '%5d' "$1")    0$(printf '%5d' "${4:-0}")  555 6425$(printf '%5d' "$2")    1"
  printf '%-79s\r\n' "$(printf '%10s' '') 112 121 116 127  23   7   7   79    1    1 3085    2   60 0 0 0"
  printf '%-40s%10d%29s\r\n' "$pkg/QOR.mac" "$3" ''
}
# Words of record 5 (1-based) and the position in the last record.
word() { sed -n 5p conf_qor | cut -c$((5 * $1 - 4))-$((5 * $1)) | tr -d ' '; }
run_state() { word 8; }
last_exit() { word 13; }
from_menu() { word 10; }
stream_position() { tail -n 1 conf_qor | cut -c41-50 | tr -d ' '; }
# The characters of "~qor.scr" (every other byte) as text.
screen_text() { perl -0777 -ne 'print map { substr($_, 0, 1) } unpack("(a2)*", $_)' ~qor.scr; }

f1() { printf '\000\073'; }  # F1: the byte 0 and its scan code
# The task header record: FFh, n = m + 2, style, m, the header.
header_record() { printf '\377'"$(printf '\\%03o\\%03o\\%03o' $((${#2} + 2)) "$1" ${#2})"'%s' "$2"; }

# ---------------------------------------------------------------- 1. a run
{ printf '\033b'; header_record 3 'Sample job'; f1; printf 'CARS.QOR\rd*\r\r\r\033\0334'; } > "$pkg/QOR.mac"
cp "$pkg/QOR.mac" stream.expected
size=$(stat -c %s "$pkg/QOR.mac")
conf 1 27 1 > conf_qor
QOR_SCREEN=$work/qor.txt "$pkg/qor"
check "qor waits for a key after the run" 3 $?
grep -q 'Last program: exit status 3' qor.txt; check "qor started qor_com last (it stopped at its key wait)" 0 $?
grep -q 'The run has ended' qor.txt; check "qor says the run has ended" 0 $?
check "the stream is played to its end" "$size" "$(stream_position)"
check "the last exit value is the module's (basic statistics, 3)" 3 "$(last_exit)"
check "the run is still under way for qor_com to clear" 1 "$(run_state)"
check "qor_com was started from the main menu" 1 "$(from_menu)"
if cmp -s stream.expected "$pkg/QOR.mac"; then echo "ok: the stream is unchanged"; else echo "FAIL: the stream is unchanged"; fails=$((fails + 1)); fi
check "no screen was saved" no "$([ -e ~qor.scr ] && echo yes || echo no)"

# The module alone, from the byte after its letter: what it shows.
conf 1 27 2 1 > conf_qor  # as the main menu leaves it: the screen stays at the exit
QOR_SCREEN=$work/module.txt "$pkg/qor_module" b
check "the module ends normally" 211 $?
check "the module leaves the stream at the 4" $((size - 1)) "$(stream_position)"
check "the module's exit value" 3 "$(last_exit)"
grep -q '^ Sample job' module.txt; check "the module shows the job header" 0 $?
grep -q 'Report style: 3' module.txt; check "the module shows the report style" 0 $?
grep -q 'CARS.QOR opened' module.txt; check "the module opens the data file" 0 $?
grep -q 'Task header record: report style 3' module.txt && grep -q '^   job header "Sample job"' module.txt
check "the module shows the task header record it took" 0 $?
grep -qF 'F1 "C" "A" "R" "S" "." "Q" "O" "R" Enter "d" "*" Enter Enter Enter Esc Esc' module.txt
check "the module shows the keys it received as the macro files name them" 0 $?

# ---------------------------------------------------------------- 2. a failure
{ printf '\033b'; header_record 2 ''; f1; printf 'NOSUCH.QOR\rd*\r\r\r\033\0334'; } > "$pkg/QOR.mac"
rm -f ~qor.scr
conf 1 27 1 > conf_qor
"$pkg/qor"
check "qor waits for a key after the failed run" 3 $?
check "the stream is cut to 4" 4 "$(cat "$pkg/QOR.mac")"
check "the one-byte stream is played" 1 "$(stream_position)"
check "the run state: under way and failed" 3 "$(run_state)"
check "the module's exit value 1" 1 "$(last_exit)"
check "~qor.scr holds 25 rows of 80 cells" 4000 "$(stat -c %s ~qor.scr 2>/dev/null)"
screen_text | grep -q 'NOSUCH.QOR cannot be opened'; check "~qor.scr is the module's screen" 0 $?
screen_text | grep -q 'Cannot open data file NOSUCH.QOR'; check "~qor.scr shows the module's message" 0 $?

# A module not run from a QPL run: the same missing file is only a message.
printf '\000\073NOSUCH\r \033' > keys.user
rm -f conf_qor ~qor.scr
QOR_KEYS=$work/keys.user "$pkg/qor_module" b
check "outside a run the module goes on after the message" 211 $?
check "outside a run no screen is saved" no "$([ -e ~qor.scr ] && echo yes || echo no)"

# ---------------------------------------------------------------- 3. a planted program
# Without QOR, a program in the current directory is not run even when PATH
# names that directory.
printf '#!/bin/sh\ntouch planted.ran\n' > qor_module
chmod +x qor_module
printf '\033b\033\0334' > "$work/QOR.mac"
conf 1 27 1 | sed "s|$pkg/QOR.mac|$work/QOR.mac|" > conf_qor
env -u QOR PATH=.:/usr/bin:/bin QOR_SCREEN=$work/qor.txt "$pkg/qor"
check "qor without the module waits for a key" 3 $?
check "the planted program did not run" no "$([ -e planted.ran ] && echo yes || echo no)"
grep -q 'qor_module is neither in the package directory' qor.txt; check "qor says the module is missing" 0 $?

[ $fails -eq 0 ]
