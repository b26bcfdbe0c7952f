#!/usr/bin/env bash
# Each program started headless: the Esc key ends it with DOS exit code 211
# and its exit value in conf_qor; the memory gates of qor_mat and qor_cus.
set -u
build=$(cd "$1" && pwd)
fails=0
work=$(mktemp -d /tmp/qe.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\033' > esc.keys
# qor_cus undoes its changes at the first Esc and leaves at the second.
printf '\033\033' > qor_cus.keys
printf 'x' > x.keys

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}

# The file a program writes when it started without one: the defaults, its
# exit value in columns 61..65 of record 5.
defaults() {
  blank=$(printf '%79s' '')
  printf '%s\r\n%s\r\n%s\r\n' "$blank" "$blank" "$blank"
  printf '%-79s\r\n' "$(printf '%57s' '') 8 1 3 4 5 71624 2"
  printf '%-79s\r\n' "    1    1    1    2    0    1    0    0    0    0  555 6425$(printf '%5d' "$1")    0"
  printf '%-79s\r\n' "$(printf '%10s' '') 112 121 116 127  23   7   7   79    1    1 3085    2   60 0 0 0"
}

# Column 61..65 of record 5 is the last exit value.
exit_value() { sed -n 5p conf_qor | cut -c61-65 | tr -d ' '; }

for p in "qor_adv 26" "qor_com 27" "qor_mat 28" "qor_cus 29"; do
  set -- $p
  rm -f conf_qor
  keys=esc.keys; [ -f "$1.keys" ] && keys=$1.keys
  QOR_KEYS=$keys QOR_SCREEN=screen.txt "$build/$1"
  check "$1 exits with 211" 211 $?
  check "$1 leaves its exit value" "$2" "$(exit_value)"
  defaults "$2" > expected
  if cmp -s expected conf_qor; then echo "ok: $1 writes the defaults byte for byte"
  else echo "FAIL: $1 writes the defaults byte for byte"; diff <(od -c expected) <(od -c conf_qor) | head; fails=$((fails + 1)); fi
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
