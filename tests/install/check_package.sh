#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it, lintian finds no error in it, dpkg installs it
# into a scratch root (with its own database, so the machine's own packages are untouched),
# the installed copy starts for an ordinary user, and removing the package leaves nothing.
# Exits 77 (skipped) with the reason where a tool is missing.
set -euo pipefail
build=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || skip "$tool is not installed (apt-get install dpkg-dev cmake)"
done
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/out/kotopal_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single kotopal_*.deb in $work/out"
deb=${debs[0]}

# What the package holds: the program's files under /usr, and nothing of the build's tests.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' >"$work/contents"
for f in /usr/bin/kotopal /usr/share/kotopal/Data/x11.dat \
         /usr/share/kotopal/wording.txt /usr/share/kotopal/variants.txt \
         /usr/share/kotopal/readings.txt /usr/share/kotopal/library-editions.txt \
         /usr/share/applications/kotopal.desktop /usr/share/metainfo/jp.example.kotopal.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/kotopal.svg /usr/share/icons/hicolor/48x48/apps/kotopal.png \
         /usr/share/doc/kotopal/copyright /usr/share/doc/kotopal/changelog.gz /usr/share/man/man1/kotopal.1.gz; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
grep -qxF '/usr/share/kotopal/Data/extra/特別の教科 道徳.dat' "$work/contents" \
  || fail "the package lacks the extra category with a space in its name"
outside=$(grep -vE '^/usr(/|$)' "$work/contents" | grep -vx '/\|\.' || true)
[ -z "$outside" ] || fail "files outside /usr: $(head -3 <<<"$outside")"
if grep -qE '/(tst_|bench_|kotopal-render-icon)' "$work/contents"; then
  fail "a test or build tool is packaged"
fi
depends=$(dpkg-deb --field "$deb" Depends)
# libxlsxwriter is opened when the first workbook is written, so dpkg-shlibdeps cannot see it.
for d in libqt6widgets6 libicu qt6-qpa-plugins libmecab2 mecab-ipadic-utf8 libxlsxwriter; do
  grep -q "$d" <<<"$depends" || fail "Depends does not name $d: $depends"
done

if command -v lintian >/dev/null; then
  # lintian refuses to run as root on some versions unless told; it only reads the file.
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
  grep '^E:' "$work/lintian.log" && fail "lintian reports errors"
  echo "lintian: $(grep -c '^W:' "$work/lintian.log" || true) warnings, no errors"
else
  echo "note: lintian is not installed (apt-get install lintian); the package was not linted"
fi

# Install into a scratch root with its own dpkg database.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The dependencies are the machine's own libraries, which the scratch database does not list.
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
[ -x "$root/usr/bin/kotopal" ] || fail "dpkg did not install /usr/bin/kotopal"
"$root/usr/bin/kotopal" --version | grep -q '^Kotopal ' || fail "the installed program does not run"

# The installed copy for an ordinary user: no root, its own home, the program folder read-only.
home=$work/home
mkdir -p "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "running as root and setpriv is missing"
  chown nobody "$home"
  chmod o+x "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
  KOTOPAL_QUIT_WHEN_IDLE=1 "${as_user[@]}" bash -c 'mkdir -m 700 "$XDG_RUNTIME_DIR" && exec timeout 60 "$0"' \
  "$root/usr/bin/kotopal" >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; fail "the installed copy did not start for an ordinary user"; }
cmp -s "$home/.local/share/kotopal/Data/x11.dat" "$root/usr/share/kotopal/Data/x11.dat" \
  || fail "the user's folder was not seeded from /usr/share/kotopal/Data"

# Removing the package leaves none of its files or folders.
dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null -r kotopal \
  >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log" >&2; fail "dpkg -r failed"; }
left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -not -path "$root/var/lib" -not -path "$root/var")
[ -z "$left" ] || fail "left after removal: $(head -5 <<<"$left")"
echo "debian package ok: $(basename "$deb")"
