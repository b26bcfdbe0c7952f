#!/usr/bin/env bash
# qor_adv run headless with the package's own data.adv: a walk to a
# conclusion left with Alt+Q, the exit prompt, and a damaged data.adv in the
# current directory (found before the package's), each ending with DOS exit
# code 211 and the exit value 26 in conf_qor.
set -u
build=$(cd "$1" && pwd)
fails=0
work=$(mktemp -d /tmp/qe.XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$build/pkg" "$work/p"
cd "$work"
export QOR=$work/p PATH=/usr/bin:/bin QOR_ROWS=25
unset QOR_SCREEN_CELLS

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
exit_value() { sed -n 5p conf_qor | cut -c61-65 | tr -d ' '; }
run() {  # key bytes (printf format); the exit status
  printf "$1" > keys
  rm -f conf_qor screen.txt
  QOR_KEYS=keys QOR_SCREEN=screen.txt "$build/qor_adv"
}

# Predict, a measured variable (Enter), linear, no lags: multiple regression; the
# screen at the end is the box (the keys ran out there: status 3).
run 'p\ryn'
check "the walk waits in the conclusion box" 3 $?
grep -q "MULTIPLE REGRESSION" screen.txt; check "the box names the analysis" 0 $?
grep -q "REGRESSION DEP INCOME INDEP AGE EDUC" screen.txt; check "the box names the QPL task" 0 $?
grep -q "Multiple regression methods" screen.txt; check "the box names the module" 0 $?

run 'p\ryn\0\020'
check "Alt+Q in the box leaves" 211 $?
check "Alt+Q leaves the exit value 26" 26 "$(exit_value)"

run '\033n\0\104y'
check "F10 and y leave" 211 $?
check "the exit value is 26" 26 "$(exit_value)"

printf 'not an advisor file' > data.adv
run 'x'
check "a damaged data.adv ends after its message" 211 $?
check "a damaged data.adv leaves the exit value 26" 26 "$(exit_value)"
rm -f data.adv

[ $fails -eq 0 ]
