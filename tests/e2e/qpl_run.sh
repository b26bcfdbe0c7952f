#!/usr/bin/env bash
# A QPL program run end to end, headless: the main-menu stand-in starts
# qor_com, which loads, verifies and executes a sample program; the stream
# drives the module stand-in and brings qor_com back; then a run whose
# module fails comes back with the failure.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/qpl_session.bash"

# 4 starts qor_com; Load CARS.QPL; Esc leaves the editor; Verify, its
# notice; eXecute.  The stream plays through the module stand-in and ends
# with "4": qor_com again, where Esc leaves, and Esc leaves the menu.
run '4lCARS.QPL\r\033v\rx\033\033'
check "the run ends in the main menu" 0 $?
check "qor_com was the last program" 27 "$(word 13)"
check "the run state is cleared" 0 "$(word 8)"
check "the stream ends with the key of qor_com" 34 "$(tail -c 1 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
check "the stream starts with Esc and the module's letter" "1b62" "$(head -c 2 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
grep -q "Last program: exit status 211, last exit value 27" screen
check "the menu shows qor_com's end" 0 $?

# The samples of the data-management, tables, nonparametric and ad-hoc
# graph modules: each stream starts with its module's letter and plays
# through the module stand-in; they end with STOP, so the keys left over
# leave the module and the main menu.
for sample in DATA:64 TABLES:74 NONPAR:6e ADHOC:79; do
  run "4l${sample%%:*}.QPL\r\033v\rx\033\033"
  check "${sample%%:*}.QPL runs to the main menu" 0 $?
  check "${sample%%:*}.QPL starts its module" "1b${sample##*:}" "$(head -c 2 "$root/p/QOR.mac" | od -An -tx1 | tr -d ' ')"
done

# A module that fails: the data file CLASSES.QOR is gone by the time the
# module wants it (removed through Other/DOS command after Verify).
cp CLASSES.QOR KEEP.QOR
run '4lCLASSES.QPL\r\033v\r\000\030d'"rm CLASSES.QOR"'\r\r\000\056x\r\r\033\033'
check "the failed run ends in the main menu" 0 $?
test -s '~qor.scr'
check "the failing module saved its screen" 0 $?
check "qor_com cleared the run state" 0 "$(word 8)"

[ $fails -eq 0 ]
