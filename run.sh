#!/usr/bin/env bash
# Builds the package if needed, fills the package directory build/pkg with
# the programs and stand-ins, sets up a working directory of its own (work/
# beside this script, kept when it exists: it holds conf_qor and the user's
# files) with the sample data files and QPL programs, and starts the main
# menu there.  ./run.sh PROGRAM starts one program instead (qor_com, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd -P)
start=${1:-qor}
case $start in
  qor|qor_com|qor_mat|qor_adv|qor_cus) ;;
  *) echo "run.sh: $start is not one of the programs qor, qor_com, qor_mat, qor_adv, qor_cus" >&2
     exit 2 ;;
esac
"$here/scripts/setup"
cmake -S "$here" -B "$here/build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$(nproc)" >/dev/null

# The package directory: the four programs, the main menu, the module and
# viewer stand-ins, and whatever the package ships in data/ (help files...).
pkg=$here/build/pkg
mkdir -p "$pkg"
for program in qor_com qor_mat qor_adv qor_cus standins/qor standins/qor_module \
               standins/qor_qdat standins/qor_sv standins/qor_tv; do
  [ -x "$here/build/$program" ] && cp -f "$here/build/$program" "$pkg/"
done
find "$here/data" -maxdepth 1 -type f -exec cp -f {} "$pkg/" \;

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
  echo "The package directory $pkg is longer than 30 characters;"
  echo "QOR is $package_dir, a link to it."
fi
export QOR=$package_dir
# The package directory also goes on PATH, where qor_mat and qor_cus look for
# their help files (they search the current directory and PATH only).
export PATH=$package_dir:$PATH

# The working directory: sample data files made from their readable sources
# and the sample QPL programs, neither replacing a file already there.
work=$here/work
mkdir -p "$work"
for source in "$here"/data/samples/*.txt; do
  name=$(basename "$source" .txt | tr '[:lower:]' '[:upper:]').QOR
  [ -e "$work/$name" ] || "$here/build/tools/qorfix" "$source" "$work/$name"
done
for program in "$here"/data/samples/*.QPL; do
  [ -e "$work/$(basename "$program")" ] || cp "$program" "$work/"
done

# Without lp the printer goes to a file, so printing works rather than ask
# whether the printer is ready for ever.
if [ -z "${QOR_PRINTER:-}" ] && ! command -v lp >/dev/null 2>&1; then
  export QOR_PRINTER=$work/printer.txt
  echo "No lp command here: printed output goes to $QOR_PRINTER."
fi

cd "$work"
exec "$pkg/$start"
