#!/bin/sh
# Checks the Windows zip as a Windows user gets it:
#
#   scripts/dev/check-windows-zip.sh drogun-<version>-windows.zip <version>
#
# It unpacks the zip into a temporary folder and checks its folder holds drogun.exe, the
# shipped book and ben.epd, and README.txt with Windows line ends. Where wine is installed it
# then runs the exe from that folder: scripts/dev/windows-smoke.sh plays a move with the book beside
# the exe, `drogun.exe --version` must name the version and `drogun.exe --uci` must answer a UCI
# GUI's first commands. Without wine that part is skipped with a message.
set -eu

[ $# -eq 2 ] || { echo "usage: $0 ZIP VERSION" >&2; exit 2; }
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v unzip >/dev/null 2>&1 || { echo "check-windows-zip: unzip is missing (apt-get install unzip)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-windows-zip: $*" >&2
    exit 1
}

unzip -q "$zip" -d "$work"
folder=$work/drogun-$version-windows
[ -d "$folder" ] || fail "no folder drogun-$version-windows in the zip"
listing=$(cd "$folder" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "Drogun.book README.txt ben.epd drogun.exe " ] || fail "the zip holds: $listing"
[ "$(head -c 2 "$folder/drogun.exe")" = MZ ] || fail "drogun.exe is no Windows program"
cmp -s "$folder/Drogun.book" "$root/data/Drogun.book" || fail "Drogun.book differs from data/"
cmp -s "$folder/ben.epd" "$root/data/ben.epd" || fail "ben.epd differs from data/"
cr=$(printf '\r')
lines=$(wc -l <"$folder/README.txt")
crlf=$(grep -c "$cr\$" "$folder/README.txt" || true)
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "README.txt: $crlf of $lines lines end in CRLF"
[ -z "$(tail -c 1 "$folder/README.txt")" ] || fail "README.txt does not end with a line end"
grep -q "Drogun $version" "$folder/README.txt" || fail "README.txt does not name version $version"
grep -q -e "--uci" "$folder/README.txt" || fail "README.txt does not tell UCI GUIs about --uci"
echo "check-windows-zip: $(basename "$zip") holds drogun.exe, Drogun.book, ben.epd and a CRLF README.txt"

wine=$(command -v wine64 || command -v wine || true)
if [ -z "$wine" ]; then
    echo "check-windows-zip: wine is missing (apt-get install wine wine64): drogun.exe was not run"
    exit 0
fi
# The smoke test sets the wine prefix up when it is new (by default beside the exe).
sh "$root/scripts/dev/windows-smoke.sh" "$folder/drogun.exe"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=${WINEPREFIX:-$folder/wine}
export WINEDEBUG WINEDLLOVERRIDES WINEPREFIX
shown=$(cd "$folder" && timeout 120 "$wine" "$folder/drogun.exe" --version </dev/null | tr -d '\r')
[ "$shown" = "Drogun $version" ] || fail "drogun.exe --version printed \"$shown\""
echo "check-windows-zip: drogun.exe --version: $shown"
# The UCI door, as a UCI GUI opens it.
answer=$(cd "$folder" && printf 'uci\nisready\nquit\n' |
    timeout 120 "$wine" "$folder/drogun.exe" --uci | tr -d '\r' | tr '\n' ' ')
case $answer in
    *uciok*readyok*) echo "check-windows-zip: drogun.exe --uci answers uciok and readyok" ;;
    *) fail "drogun.exe --uci answered: $answer" ;;
esac
