#!/usr/bin/env bash
# ./run.sh as a user starts it, in a copy of the checkout whose build is
# already done (cmake and the package setup are stubs here): the package
# directory and work/ are prepared, and every program finds its own help
# through the options panel (F9, then F9 "more help").
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fails=0
top=$(mktemp -d /tmp/qr.XXXXXX)
trap 'rm -rf "$top"' EXIT
co=$top/co
mkdir -p "$co/scripts" "$co/build/standins" "$co/build/tools" "$co/build/pkg" "$co/data/samples" "$top/bin"
cp "$source_dir/run.sh" "$co/"
printf '#!/bin/sh\nexit 0\n' > "$co/scripts/setup"
# The cmake stand-in notes how it is called and prints a step as a build
# does.
cat > "$top/bin/cmake" <<EOF
#!/bin/sh
echo "\$*" >> "$top/cmake.calls"
case "\$1" in --build) echo "[ 50%] Building CXX object a step of the build";; esac
exit 0
EOF
chmod +x "$co/scripts/setup" "$top/bin/cmake"
for p in qor_com qor_mat qor_adv qor_cus standins/qor standins/qor_module standins/qor_qdat \
         standins/qor_sv standins/qor_tv tools/qorfix; do
  cp "$build/$p" "$co/build/$p" || { echo "FAIL: $p is not built"; exit 1; }
done
cp "$build"/pkg/*.HLP "$build/pkg/data.adv" "$co/build/pkg/" || { echo "FAIL: the package data is not built"; exit 1; }
cp "$source_dir"/data/samples/* "$co/data/samples/"

check() {  # description, expected text, file
  if grep -qF -- "$2" "$3"; then echo "ok: $1"; else echo "FAIL: $1: no '$2' in"; cat "$3"; fails=$((fails + 1)); fi
}
check_status() {  # description, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}

f9() { printf '\000\103'; }
export PATH=$top/bin:/usr/bin:/bin QOR_ROWS=25
unset QOR QOR_PRINTER QOR_SCREEN_CELLS
# The customiser's tag comes from its module code, which is in lower case.
for program in qor_mat:MAT qor_cus:cus qor_com:COM; do
  name=${program%%:*} tag=${program##*:}
  { f9; f9; } > "$top/$name.keys"
  QOR_KEYS=$top/$name.keys QOR_SCREEN=$top/$name.txt "$co/run.sh" "$name" > "$top/$name.out" 2>&1
  check "$name finds its own help" " $tag/HELP:" "$top/$name.txt"
done
# The build: only the package's own targets, and its progress shown.
check "run.sh builds the package's target" "--target qor_package" <(grep -- --build "$top/cmake.calls")
check_status "and nothing else" 0 "$(grep -- --build "$top/cmake.calls" | grep -vc -- '--target qor_package')"
check "the build's progress is shown" "[ 50%] Building CXX object" "$top/qor_com.out"
# Printing goes to a file where there is no lp; run.sh says so before the
# build and again after the program has ended, below its screen.
if command -v lp > /dev/null; then
  echo "skipped: lp is installed here, so printing does not go to a file"
else
  notice="printed output goes to $co/work/printer.txt"
  check_status "the printer notice comes before the build and after the program" \
    "notice build notice" \
    "$(grep -o -e "$notice" -e '\[ 50%\]' "$top/qor_com.out" | sed -e "s|.*printer.txt.*|notice|" -e 's|.*50%.*|build|' | tr '\n' ' ' | sed 's/ $//')"
fi
"$co/run.sh" qor_xyz > "$top/xyz.out" 2>&1
check_status "run.sh refuses a program that is not the package's" 2 "$?"
check "and names the programs it starts" "is not one of the programs qor, qor_com" "$top/xyz.out"
check "work/ holds the samples" "CARS.QOR" <(ls "$co/work")

[ $fails -eq 0 ] && echo "all passed" || { echo "$fails failed"; exit 1; }
