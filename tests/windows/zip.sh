#!/usr/bin/env bash
# The Windows ZIP as a user gets it: cpack writes korvane-VERSION-win64.zip, which unpacks into
# one folder holding the programs, every file of the run folder (tests/ too) and the README;
# korvane-uci.exe started there under Wine answers "uci".
# Usage: zip.sh BUILD_FOLDER RUN_FOLDER VERSION EMULATOR [PROGRAM...]
set -uo pipefail
build=$1 run=$2 version=$3 emulator=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

name=korvane-$version-win64
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
zip=$work/out/$name.zip
[ -s "$zip" ] || fail "no $name.zip: $(ls "$work/out")"
echo "$name.zip: $(stat -c %s "$zip") bytes"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
[ "$(ls "$work/unpacked")" = "$name" ] || fail "the zip does not hold one folder $name: $(ls "$work/unpacked")"
folder=$work/unpacked/$name

for program in korvane-uci.exe "$@" README.md; do
  [ -s "$folder/$program" ] || fail "$program is missing"
done
(cd "$run" && find . -type f | sort) >"$work/run.list"
(cd "$folder" && find . -type f ! -name '*.exe' ! -name README.md | sort) >"$work/zip.list"
diff "$work/run.list" "$work/zip.list" >"$work/diff" || { cat "$work/diff"; fail "the zip's files differ from the run folder's"; }
[ "$(wc -l <"$work/zip.list")" -gt 300 ] || fail "too few files: $(wc -l <"$work/zip.list")"
cmp -s "$run/zufzahl.txt" "$folder/zufzahl.txt" || fail "zufzahl.txt differs from the run folder's"

reply=$(cd "$folder" && printf 'uci\r\nisready\r\nquit\r\n' | "$emulator" ./korvane-uci.exe 2>&1 | tr -d '\r')
grep -q '^uciok$' <<<"$reply" && grep -q '^readyok$' <<<"$reply" || fail "the unpacked korvane-uci.exe does not answer: $reply"
echo "ok: $name.zip unpacks into a folder from which korvane-uci.exe runs"
