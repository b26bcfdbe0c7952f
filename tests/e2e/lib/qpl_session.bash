# Sourced by the e2e scripts that run QPL programs through the main-menu
# stand-in (called with the build and source folders as $1 and $2): a
# private folder with the programs and stand-ins in p/ and, in w/ (the
# working folder), the sample data files and programs; check, word and run.
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fails=0
root=$(mktemp -d /tmp/qq.XXXXXX)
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
# Word $1 of record 5 of conf_qor (five columns a word).
word() { sed -n 5p conf_qor | cut -c$(( ($1 - 1) * 5 + 1 ))-$(( $1 * 5 )) | tr -d ' '; }
run() {  # keys, as a printf format; the main menu's exit status is returned
  printf "$1" > keys
  QOR="$root/p" PATH=/usr/bin:/bin QOR_KEYS=keys QOR_SCREEN=screen timeout 60 "$root/p/qor"
}
