#!/usr/bin/env bash
# Each program started headless: the Esc key ends it with DOS exit code 211
# and its exit value in conf_qor; the memory gates of qor_mat and qor_cus.
set -u
build=$1
fails=0
work=$(mktemp -d /tmp/qe.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\033' > esc.keys
printf 'x' > x.keys

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}

# Column 61..65 of record 5 is the last exit value.
exit_value() { sed -n 5p conf_qor | cut -c61-65 | tr -d ' '; }

for p in "qor_adv 26" "qor_com 27" "qor_mat 28" "qor_cus 29"; do
  set -- $p
  rm -f conf_qor
  QOR_KEYS=esc.keys QOR_SCREEN=screen.txt "$build/$1"
  check "$1 exits with 211" 211 $?
  check "$1 leaves its exit value" "$2" "$(exit_value)"
  check "$1 writes six records" 486 "$(stat -c %s conf_qor)"
done

# qor_mat needs 1,300 paragraphs, qor_cus 1,560 more than 2,048.  A refusal
# shows its message, which takes the one key; a run ignores "x" and, with no
# key left, ends with 3.
gate() {  # program, free paragraphs, expected status
  rm -f conf_qor
  QOR_KEYS=x.keys QOR_DOS_FREE=$2 QOR_SCREEN=screen.txt "$build/$1"
  check "$1 with $2 free paragraphs" "$3" $?
}
gate qor_mat 1299 211
gate qor_mat 1300 3
gate qor_cus 3607 211
check "qor_cus refusal leaves its exit value" 29 "$(exit_value)"
gate qor_cus 3608 3

[ $fails -eq 0 ]
