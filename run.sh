#!/usr/bin/env bash
# Builds the package if needed and starts it in a working directory of its
# own (work/ beside this script), which keeps conf_qor and the user's files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup"
cmake -S "$here" -B "$here/build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target qor_com qor_mat qor_adv qor_cus >/dev/null
mkdir -p "$here/work"
cd "$here/work"
program=${1:-qor_com}
exec "$here/build/$program"
