#!/usr/bin/env bash
# Builds what the package needs if needed (the programs, the stand-ins, the
# help files; not the tests), showing the build's progress, fills the
# package directory build/pkg with them, sets up a working directory of its
# own (work/ beside this script, kept when it exists: it holds conf_qor and
# the user's files) with the sample data files and QPL programs, and starts
# the main menu there.  ./run.sh PROGRAM starts one program instead
# (qor_com, ...).  What it has to tell (where printing goes) it says before
# the build and again once the programs have ended, when the screen they
# covered it with is gone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd -P)
start=${1:-qor}
case $start in
  qor|qor_com|qor_mat|qor_adv|qor_cus) ;;
  *) echo "run.sh: $start is not one of the programs qor, qor_com, qor_mat, qor_adv, qor_cus" >&2
     exit 2 ;;
esac
pkg=$here/build/pkg
work=$here/work

# The notices, said before the build and again at the end.
notices=()
notice() { notices+=("$1"); echo "$1"; }

# QOR must fit 30 characters: a longer checkout path is reached through a
# short symbolic link of its own under /tmp.
package_dir=$pkg
if [ ${#package_dir} -gt 30 ]; then
  package_dir=/tmp/qor-$(printf '%s' "$here" | cksum | cut -d ' ' -f 1)
  if [ -e "$package_dir" ] && [ ! -L "$package_dir" ]; then
    echo "run.sh: $package_dir exists and is not a link; move it away and try again" >&2
    exit 1
  fi
  ln -sfn "$pkg" "$package_dir"
  notice "The package directory $pkg is longer than 30 characters; QOR is $package_dir, a link to it."
fi

# Without lp the printer goes to a file, so printing works rather than ask
# whether the printer is ready for ever.
if [ -z "${QOR_PRINTER:-}" ] && ! command -v lp >/dev/null 2>&1; then
  export QOR_PRINTER=$work/printer.txt
  notice "No lp command here: printed output goes to $QOR_PRINTER."
fi

"$here/scripts/setup"

# The build: on a terminal its progress on one line (the whole output kept
# in build/run-build.log and shown when the build fails); otherwise a line
# per step.
mkdir -p "$here/build"
log=$here/build/run-build.log
build() {
  cmake -S "$here" -B "$here/build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build "$here/build" -j "$(nproc)" --target qor_package
}
if [ -t 1 ]; then
  echo "Building the package; the build's output goes to build/run-build.log ..."
  status=0
  build 2>&1 | tee "$log" | while IFS= read -r line; do
    printf '\r\033[K%s' "${line:0:79}"
  done || status=$?
  printf '\r\033[K'
  if [ $status -ne 0 ]; then
    # The compiler's errors when there are any, else the end of the output.
    grep -m 20 -E 'error:' "$log" || tail -n 40 "$log"
    echo "run.sh: the build failed; its whole output is in $log" >&2
    exit 1
  fi
  echo "The package is built."
else
  build
fi

# The package directory: the four programs, the main menu, the module and
# viewer stand-ins, and whatever the package ships in data/ (help files...).
mkdir -p "$pkg"
for program in qor_com qor_mat qor_adv qor_cus standins/qor standins/qor_module \
               standins/qor_qdat standins/qor_sv standins/qor_tv; do
  [ -x "$here/build/$program" ] && cp -f "$here/build/$program" "$pkg/"
done
find "$here/data" -maxdepth 1 -type f -exec cp -f {} "$pkg/" \;
export QOR=$package_dir
# The package directory also goes on PATH, where qor_mat and qor_cus look for
# their help files (they search the current directory and PATH only).
export PATH=$package_dir:$PATH

# The working directory: sample data files made from their readable sources
# and the sample QPL programs, neither replacing a file already there.
mkdir -p "$work"
for source in "$here"/data/samples/*.txt; do
  name=$(basename "$source" .txt | tr '[:lower:]' '[:upper:]').QOR
  [ -e "$work/$name" ] || "$here/build/tools/qorfix" "$source" "$work/$name"
done
for program in "$here"/data/samples/*.QPL; do
  [ -e "$work/$(basename "$program")" ] || cp "$program" "$work/"
done

cd "$work"
status=0
"$pkg/$start" || status=$?
for line in ${notices[@]+"${notices[@]}"}; do echo "$line"; done
exit $status
