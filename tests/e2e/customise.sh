#!/usr/bin/env bash
# qor_cus end to end, headless: settings set by their keys and found in
# conf_qor; leaving without saving keeps conf_qor as it was; a user menu
# picked in qor_cus, carried on by qor_com and shown by the main menu; the
# machine figures against QOR_DOS_FREE; a full disk and a read-only
# directory at the save.
set -u
build=$(cd "$1" && pwd)
fails=0
root=$(mktemp -d /tmp/qc.XXXXXX)
trap 'umount "$root/ro" 2>/dev/null; rm -rf "$root"' EXIT
mkdir "$root/p" "$root/w"
for p in qor_com qor_cus standins/qor; do cp "$build/$p" "$root/p/"; done
cd "$root/w"

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
# Columns from..to of a record of conf_qor, blanks kept or trimmed.
cols() { sed -n "$1p" conf_qor | cut -c"$2"-"$3"; }
num() { cols "$@" | tr -d ' '; }
word() { num 5 $(( ($1 - 1) * 5 + 1 )) $(( $1 * 5 )); }  # record 5, words 1..14
run_cus() {  # keys [free paragraphs]
  printf "$1" > keys
  QOR="$root/p" QOR_KEYS=keys QOR_SCREEN=screen QOR_DOS_FREE=${2:-36864} "$root/p/qor_cus"
}

# Report style twice (medium), width 124, paginate off, scheme B, printer
# lpt2, the beep 6, then Enter.
run_cus 'ffwpoorb\r'
check "qor_cus ends with 211" 211 $?
check "the exit value is 29" 29 "$(word 13)"
check "report style medium" 3 "$(word 6)"
check "beep length 6" 556 "$(word 11)"
check "page width 124" 124 "$(num 6 39 43)"
check "pages separated by CR LF" 2573 "$(num 6 54 58)"
check "colour scheme B" "  48  53  52  48  19   3   7" "$(cols 6 11 38)"
check "printer port lpt2" 1 "$(num 6 69 70)"

# Esc Esc and Esc Enter leave conf_qor as it was.  (A file written without
# one to read still changes once at its first reading: a blank selection
# file name makes its state 1.)
run_cus '\r'
cp conf_qor before
run_cus 'fwcdgo1l20\r#7\r\033\033'
cmp -s before conf_qor
check "Esc Esc leaves conf_qor unchanged" 0 $?
run_cus 'fwcdgo1l20\r#7\r\033\r'
cmp -s before conf_qor
check "Esc Enter leaves conf_qor unchanged" 0 $?

# The user menu: unmark entry 1, mark entry 6; record 4 holds it, qor_com
# carries it on, and the main menu shows its module codes.
run_cus 'u \000P\000P\000P\000P\000P \r\r'
check "record 4 holds the user menu" " 8 2 3 4 5 6 71624" "$(cols 4 58 75)"
printf '\033' > keys
QOR="$root/p" QOR_KEYS=keys QOR_SCREEN=screen "$root/p/qor_com"
check "qor_com keeps the user menu" " 8 2 3 4 5 6 71624" "$(cols 4 58 75)"
QOR="$root/p" QOR_KEYS=keys QOR_SCREEN=screen PATH=/usr/bin:/bin "$root/p/qor"
grep -q "User menu: QOR_GRA QOR_BAS QOR_NON QOR_TAB QOR_ANL QOR_REG QOR_MAN VIEW$" <(sed 's/ *$//' screen)
check "the main menu shows the user menu" 0 $?
# Picked in qor_cus started from the main menu: the menu shows it at once.
printf '6u\000P\000P\000P\000P\000P \r\r\033' > keys
QOR="$root/p" QOR_KEYS=keys QOR_SCREEN=screen PATH=/usr/bin:/bin "$root/p/qor"
grep -q "User menu: QOR_GRA QOR_BAS QOR_NON QOR_TAB QOR_REG QOR_MAN VIEW$" <(sed 's/ *$//' screen)
check "the main menu shows the user menu picked from it" 0 $?
grep -q "Last program: exit status 211, last exit value 29" screen
check "the main menu saw qor_cus end" 0 $?

# The machine figures, taken before qor_cus takes its work space.
# (Where less than twice the clamp is available the figure moves between
# two readings: only its form is checked then.)
avail=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
extended='[0-9]*'
[ "${avail:-0}" -ge 131070 ] && extended=65535
for free in "40960 640" "36864 576" "3608 56"; do
  set -- $free
  run_cus '' "$1"
  check "with $1 paragraphs qor_cus waits for a key" 3 $?
  grep -q "free conven: *$2kB" screen
  check "free conventional memory of $1 paragraphs is $2 kB" 0 $?
done
grep -q "co-processor: YES" screen
check "a co-processor" 0 $?
grep -q "free expand: *0kB" screen
check "no expanded memory" 0 $?
grep -q "extend: *${extended}kB" screen
check "extended memory is the available memory, at most 65,535 KB" 0 $?

# A full disk at the save (no file may grow: the size limit of the shell)
# keeps the old conf_qor; the failed write's message takes one key.
cp before conf_qor
printf 'ffwo\r ' > keys
(trap '' XFSZ; ulimit -f 0; QOR_KEYS=keys QOR_SCREEN=/dev/null "$root/p/qor_cus")
check "qor_cus ends on a full disk" 211 $?
cmp -s before conf_qor
check "a full disk keeps the old conf_qor" 0 $?
check "nothing but conf_qor is left of the save" "conf_qor" "$(ls | grep -i '^conf_qor')"

# A read-only directory at the save keeps the old conf_qor (where this
# machine lets a test mount one).
mkdir "$root/ro"
cp before "$root/ro/conf_qor"
if mount --bind "$root/ro" "$root/ro" 2>/dev/null && mount -o remount,ro,bind "$root/ro" 2>/dev/null; then
  printf 'ff\r' > keys
  (cd "$root/ro" && QOR_KEYS="$root/w/keys" QOR_SCREEN=/dev/null "$root/p/qor_cus")
  check "qor_cus ends on a read-only directory" 211 $?
  cmp -s before "$root/ro/conf_qor"
  check "a read-only directory keeps the old conf_qor" 0 $?
  umount "$root/ro"
else
  echo "skip: no read-only mount on this machine"
fi

[ $fails -eq 0 ]
