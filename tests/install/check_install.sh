#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop gets: the program, the
# library in share/kotopal, a valid desktop entry, the icon and valid AppStream metainfo; then
# starts the installed copy (its prefix writable, then read-only) and checks that the teacher's
# folder is the one per-user folder, seeded from the installed library, either way.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/kotopal share/kotopal/Data/x11.dat share/kotopal/Data/z38.dat share/kotopal/library-editions.txt share/kotopal/wording.txt share/kotopal/variants.txt \
         share/applications/kotopal.desktop share/icons/hicolor/scalable/apps/kotopal.svg \
         share/metainfo/kotopal.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/kotopal" ] || fail "bin/kotopal is not executable"
[ -x "$prefix/libexec/kotopal/kotopal-xlsx" ] || fail "the Excel helper libexec/kotopal/kotopal-xlsx is not installed"
if ls "$prefix/share/kotopal/Data" | grep -qE '^z(4[1-9]|50)\.dat$'; then
  fail "a save box (the teacher's file) is delivered"
fi

desktop=$prefix/share/applications/kotopal.desktop
grep -qx 'Exec=kotopal' "$desktop" || fail "Exec is not kotopal"
grep -qx 'Icon=kotopal' "$desktop" || fail "Icon is not kotopal"
grep -qx 'Categories=Education;Office;' "$desktop" || fail "Categories"
grep -q '^Name\[ja\]=' "$desktop" || fail "no Japanese name"
grep -q '^Comment\[ja\]=' "$desktop" || fail "no Japanese comment"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$desktop" || fail "desktop entry is not valid"
else
  echo "note: desktop-file-validate not installed, desktop entry checked by hand only"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/kotopal.metainfo.xml" || fail "metainfo is not valid"
else
  fail "appstreamcli is missing (scripts/setup-deps.sh installs appstream)"
fi

# Starts the installed copy once with a fresh home folder and checks that the teacher's folder
# is the one per-user folder, seeded from the installed library, and that nothing was written
# beside the program.
check_started_copy() {
  local how=$1
  export HOME=$work/home-$how XDG_DATA_HOME=$work/home-$how/.local/share XDG_CONFIG_HOME=$work/home-$how/.config
  mkdir -p "$HOME"
  QT_QPA_PLATFORM=offscreen KOTOPAL_QUIT_WHEN_IDLE=1 timeout 60 "$prefix/bin/kotopal" >/dev/null 2>&1 || true
  local user=$XDG_DATA_HOME/kotopal
  [ -f "$user/Data/x11.dat" ] || fail "$how: the per-user folder $user was not seeded from share/kotopal/Data"
  cmp -s "$user/Data/x11.dat" "$prefix/share/kotopal/Data/x11.dat" || fail "$how: seeded file differs"
  cmp -s "$user/wording.txt" "$prefix/share/kotopal/wording.txt" || fail "$how: the wording list was not seeded beside Data/"
  cmp -s "$user/variants.txt" "$prefix/share/kotopal/variants.txt" || fail "$how: the spelling variants were not seeded beside Data/"
  [ -d "$user/syoken" ] || fail "$how: no syoken/ in the per-user folder"
  [ ! -e "$XDG_DATA_HOME/Kotopal/Kotopal" ] || fail "$how: the doubled folder was created"
  local beside
  beside=$(ls -A "$prefix/bin")
  [ "$beside" = kotopal ] || fail "$how: the program wrote beside itself in bin/: $(echo $beside)"
}

# A prefix the teacher can write (cmake --install --prefix ~/.local, or an install as root).
check_started_copy writable
# The installed copy as a system-wide install: the program folder cannot be written.
chmod -R a-w "$prefix"
check_started_copy read-only
echo "install tree ok"
