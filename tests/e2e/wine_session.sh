# Sourced by the Wine end-to-end scripts after x_session.sh: Wine (exit 77, skipped, when it is
# missing) with a prefix of its own in the work folder, since Wine's helper processes belong to
# one X display, shut down with the session; korvane then names a starter that runs the .exe
# given as $1 under it.
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] && command -v wineserver >/dev/null 2>&1 || { echo "skipped: Wine is not installed"; exit 77; }

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  cleanup
}
trap wine_cleanup EXIT INT TERM
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 </dev/null || { fail "wineboot failed"; cat "$work/wineboot.log"; finish; }
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$korvane" >"$work/korvane-wine"
chmod +x "$work/korvane-wine"
korvane="$work/korvane-wine"
