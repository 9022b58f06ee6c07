#!/usr/bin/env bash
# The built program answers --help and --version without a display and ends, refuses an
# option it does not know, and gives the version the build and the AppStream metainfo name.
# Usage: check_command_line.sh <program> <project version> <metainfo file>
set -uo pipefail
program=$1
version=$2
metainfo=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
# No display of any kind: a program that built its window system first would fail here.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$@"; }

for option in --help -h; do
  out=$(run "$option" 2>/dev/null); rc=$?
  [ $rc -eq 0 ] || fail "$option ended with $rc"
  grep -q '^使い方: kotopal' <<<"$out" || fail "$option printed no usage: $out"
  grep -q -- '--version' <<<"$out" || fail "$option does not name --version"
done

for option in --version -v; do
  out=$(run "$option" 2>/dev/null); rc=$?
  [ $rc -eq 0 ] || fail "$option ended with $rc"
  [ "$out" = "Kotopal $version" ] || fail "$option printed '$out', the build is $version"
done
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | sed 's/.*="//; s/"$//')
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, the build is $version"

# Qt's options stay Qt's: their value is not read as an option of ours.
out=$(run -platform offscreen --version 2>/dev/null); rc=$?
[ $rc -eq 0 ] && [ "$out" = "Kotopal $version" ] || fail "-platform offscreen --version: $rc '$out'"

err=$(run --no-such-option 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] || fail "an unknown option ended with $rc, not 2"
grep -q -- '--no-such-option' <<<"$err" || fail "the refusal does not name the option: $err"
out=$(run --no-such-option 2>/dev/null)
[ -z "$out" ] || fail "the refusal printed on stdout: $out"
echo "command line ok"
