#!/usr/bin/env bash
# The sample programs of the regression and estimation, multivariate,
# time-series, quality-control, survival and graph tasks run end to end,
# headless: the main-menu stand-in starts qor_com, which loads, verifies and
# executes each; its stream drives the module stand-ins of its tasks and
# brings qor_com back.
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fails=0
root=$(mktemp -d /tmp/qf.XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir "$root/p" "$root/w"
for p in qor_com qor_mat qor_adv qor_cus standins/qor standins/qor_module standins/qor_tv; do
  cp "$build/$p" "$root/p/"
done
cd "$root/w"
for s in "$source_dir"/data/samples/*.txt; do
  "$build/tools/qorfix" "$s" "$(basename "$s" .txt | tr '[:lower:]' '[:upper:]').QOR"
done
cp "$source_dir"/data/samples/*.QPL .

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
word() { sed -n 5p conf_qor | cut -c$(( ($1 - 1) * 5 + 1 ))-$(( $1 * 5 )) | tr -d ' '; }

# program, the module letter of its first task
for run in "ESTIMATE r" "MULTIVAR a" "SERIES s" "QUALITY q" "SURVIVAL v" "GRAPHS g"; do
  set -- $run
  # 4 starts qor_com; Load; Esc leaves the editor; Verify and its notice;
  # eXecute; back in qor_com Esc leaves, and Esc leaves the menu.
  printf '4l%s.QPL\r\033v\rx\033\033' "$1" > keys
  QOR="$root/p" PATH=/usr/bin:/bin QOR_KEYS=keys QOR_SCREEN=screen timeout 60 "$root/p/qor"
  check "$1: the run ends in the main menu" 0 $?
  check "$1: qor_com was the last program" 27 "$(word 13)"
  check "$1: the run state is cleared" 0 "$(word 8)"
  check "$1: the stream starts with Esc and the module's letter" "1b$(printf %s "$2" | od -An -tx1 | tr -d ' ')" \
    "$(head -c 2 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
  check "$1: the stream ends with the key of qor_com" 34 "$(tail -c 1 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
done

[ $fails -eq 0 ]
