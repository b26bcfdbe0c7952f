#!/usr/bin/env bash
# The main-menu stand-in names the exit value the last program left in
# conf_qor in words beside its number: a program's or a module's own value
# at a normal end (a module's may be 1), 0 after an interrupt, 1 after a
# module failure in a QPL run; and none for a program that did not end
# through its termination.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/qpl_session.bash"

# A module that failed in a QPL run, as far as the main menu sees it: the
# run state's failure bit and the exit value 1 in record 5, then the end of
# every program.  It stands in the package directory under the advisor's
# name, which the menu starts with "3".
cat > "$root/p/qor_adv" <<'SCRIPT'
#!/bin/sh
sed -i '5s/^\(.\{35\}\).\{5\}\(.\{20\}\).\{5\}/\1    2\2    1/' conf_qor
exit 211
SCRIPT
chmod +x "$root/p/qor_adv"

last_line() { grep -o 'Last program: .*[^ ]' screen; }
while IFS='|' read -r what keys expected; do
  rm -f conf_qor
  run "$keys"
  check "$what" "$expected" "$(last_line)"
done <<'CASES'
qor_com left normally|4\033\033|Last program: exit status 211, last exit value 27 (normal end)
a module left normally|b\033\033|Last program: exit status 211, last exit value 3 (normal end)
the data-management module, whose own value is 1|d\033\033|Last program: exit status 211, last exit value 1 (normal end)
qor_cus interrupted (Ctrl-Break, y)|6\000\000y\033|Last program: exit status 211, last exit value 0 (interrupt or system error)
a module that failed|3\033|Last program: exit status 211, last exit value 1 (module failure)
CASES

# A program that ran out of keys did not write the value: no words.
rm -f conf_qor
printf '4' > keys
QOR="$root/p" PATH=/usr/bin:/bin QOR_KEYS=keys QOR_SCREEN=screen timeout 60 "$root/p/qor"
check "a program that did not end leaves no words" "Last program: exit status 3, last exit value 0" "$(last_line)"

[ $fails -eq 0 ]
