#!/usr/bin/env bash
# The sample programs of the regression and estimation, multivariate,
# time-series, quality-control, survival and graph tasks run end to end,
# headless: the main-menu stand-in starts qor_com, which loads, verifies and
# executes each; its stream drives the module stand-ins of its tasks and
# brings qor_com back.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/qpl_session.bash"

# program, the module letter of its first task
for program in "ESTIMATE r" "MULTIVAR a" "SERIES s" "QUALITY q" "SURVIVAL v" "GRAPHS g"; do
  set -- $program
  # 4 starts qor_com; Load; Esc leaves the editor; Verify and its notice;
  # eXecute; back in qor_com Esc leaves, and Esc leaves the menu.
  run "4l$1.QPL\r\033v\rx\033\033"
  check "$1: the run ends in the main menu" 0 $?
  check "$1: qor_com was the last program" 27 "$(word 13)"
  check "$1: the run state is cleared" 0 "$(word 8)"
  check "$1: the stream starts with Esc and the module's letter" "1b$(printf %s "$2" | od -An -tx1 | tr -d ' ')" \
    "$(head -c 2 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
  check "$1: the stream ends with the key of qor_com" 34 "$(tail -c 1 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
done

[ $fails -eq 0 ]
