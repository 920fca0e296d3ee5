#!/usr/bin/env bash
# The manual pages list what the programs have: korvane's options as its --help names them,
# korvane-uci's options as its answer to "uci" announces them, and its commands, each of which
# the engine takes (none is answered as unknown), the protocol's and the README's extras among
# them. The README's option tables name the same. The pages format without a warning.
# Usage: manual_pages.sh KORVANE KORVANE_UCI SOURCE_DIR
set -u
korvane=$1 uci=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The entries of a section of a page: the line after each .TP, its font request and quotes
# taken off, and roff's \- read as -.
entries() {  # page section
  awk -v section="$2" '
    /^\.SH/ { inside = ($0 == ".SH " section || $0 == ".SH \"" section "\"") ; next }
    inside && /^\.TP/ { take = 1; next }
    inside && take { take = 0; sub(/^\.[A-Z]+ /, ""); gsub(/\\-/, "-"); gsub(/"/, ""); print }
  ' "$source/dist/$1"
}
# Compares two lists given as files; names what only one of them has.
same() {  # what left right left-name right-name
  sort -u "$2" >"$work/l" && sort -u "$3" >"$work/r"
  comm -23 "$work/l" "$work/r" | while read -r x; do echo "FAIL: $1: $x in $4, not in $5"; done >"$work/diff"
  comm -13 "$work/l" "$work/r" | while read -r x; do echo "FAIL: $1: $x in $5, not in $4"; done >>"$work/diff"
  if [ -s "$work/diff" ]; then cat "$work/diff"; failures=$((failures + 1)); fi
}

# korvane: the options of --help and of the page, each as its first word.
"$korvane" --help | sed -n 's/^  \(--[a-z]*\).*/\1/p' >"$work/help"
entries korvane.6 OPTIONS | awk '{ print $1 }' >"$work/page"
[ -s "$work/help" ] || fail "korvane --help names no option"
same "korvane options" "$work/help" "$work/page" "korvane --help" korvane.6
# The README's table of korvane's options.
awk '/^### Options/ { t = 1 } t && /^## / { t = 0 } t && /^\| `/' "$source/README.md" |
  grep -o '`--[a-z]*' | tr -d '`' >"$work/readme"
same "korvane options" "$work/help" "$work/readme" "korvane --help" README.md

# korvane-uci: the options it announces, the page's and the README's.
printf 'uci\nquit\n' | "$uci" | sed -n 's/^option name \(.*\) type .*/\1/p' >"$work/announced"
[ -s "$work/announced" ] || fail "korvane-uci announces no option"
entries korvane-uci.6 "UCI OPTIONS" >"$work/page"
same "UCI options" "$work/announced" "$work/page" "uci" korvane-uci.6
awk '/^## korvane-uci/ { t = 1 } t && /^Options[: ]/ { o = 1; next } o && /^\| `/ { print } o && /^Besides/ { exit }' \
  "$source/README.md" | sed 's/^| `\([^`]*\)`.*/\1/' >"$work/readme"
same "UCI options" "$work/announced" "$work/readme" "uci" README.md

# Its commands: the protocol's and the README's extras are on the page, and the engine takes
# every command the page lists.
entries korvane-uci.6 COMMANDS | awk '{ print $1 }' >"$work/commands"
for c in uci isready ucinewgame position go stop ponderhit setoption quit; do echo "$c"; done >"$work/protocol"
awk '/^Besides the protocol/ { t = 1; next } t && /^\| `/ { print } t && /^## / { exit }' "$source/README.md" |
  sed 's/^| `\([a-z]*\).*/\1/' >>"$work/protocol"
same "UCI commands" "$work/protocol" "$work/commands" "the protocol and README.md" korvane-uci.6
{
  grep -v -x -e quit -e go -e bench "$work/commands"
  echo "go perft 1"
  echo "quit"
} | "$uci" >"$work/answers" 2>&1
grep 'unknown command' "$work/answers" | while read -r line; do fail "korvane-uci: $line"; done
grep -q 'unknown command' "$work/answers" && failures=$((failures + 1))

for page in korvane.6 korvane-uci.6; do
  warnings=$(groff -man -ww -z "$source/dist/$page" 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed ($failures checks)"
exit 1
