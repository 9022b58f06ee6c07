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
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tree a package installs under /usr, as AppStream's own check of an installed tree reads
# it (metainfo, desktop entry and icons together).
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
appstreamcli validate-tree --pedantic --no-net "$work/stage" || fail "appstreamcli validate-tree --pedantic"

# A folder that was there before the install, holding another program's file.
mkdir -p "$prefix/share/applications"
echo '[Desktop Entry]' >"$prefix/share/applications/other.desktop"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kotopal share/kotopal/Data/x11.dat share/kotopal/Data/z38.dat share/kotopal/library-editions.txt share/kotopal/wording.txt share/kotopal/variants.txt \
         share/applications/kotopal.desktop share/icons/hicolor/scalable/apps/kotopal.svg \
         share/metainfo/jp.example.kotopal.metainfo.xml share/man/man1/kotopal.1.gz \
         share/doc/kotopal/copyright; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/kotopal" ] || fail "bin/kotopal is not executable"
if ls "$prefix/share/kotopal/Data" | grep -qE '^z(4[1-9]|50)\.dat$'; then
  fail "a save box (the teacher's file) is delivered"
fi

desktop=$prefix/share/applications/kotopal.desktop
grep -qx 'Exec=kotopal' "$desktop" || fail "Exec is not kotopal"
grep -qx 'Icon=kotopal' "$desktop" || fail "Icon is not kotopal"
grep -qx 'Categories=Education;' "$desktop" || fail "Categories"
# The icon theme's fixed sizes, each a square PNG of its size.
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/kotopal.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
grep -q '^Name\[ja\]=' "$desktop" || fail "no Japanese name"
grep -q '^Comment\[ja\]=' "$desktop" || fail "no Japanese comment"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$desktop" || fail "desktop entry is not valid"
else
  echo "note: desktop-file-validate not installed, desktop entry checked by hand only"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/jp.example.kotopal.metainfo.xml" || fail "metainfo is not valid"
else
  fail "appstreamcli is missing (scripts/setup-deps.sh installs appstream)"
fi

# Starts the installed copy once with a fresh home folder and checks that the teacher's folder
# is the one per-user folder, seeded from the installed library, and that nothing was written
# beside the program.
check_started_copy() {
  local how=$1
  export HOME=$work/home-$how XDG_DATA_HOME=$work/home-$how/.local/share XDG_CONFIG_HOME=$work/home-$how/.config
  # A runtime folder of its own: the single-instance lock lives there, and a copy of Kotopal the
  # user has open elsewhere on this machine would otherwise make this start a second one.
  export XDG_RUNTIME_DIR=$work/run-$how
  mkdir -p "$HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  local rc=0
  (umask 022; QT_QPA_PLATFORM=offscreen KOTOPAL_QUIT_WHEN_IDLE=1 timeout 50 "$prefix/bin/kotopal" >"$work/run-$how.log" 2>&1) || rc=$?
  [ $rc -ne 124 ] || { cat "$work/run-$how.log" >&2; fail "$how: the installed copy did not end by itself within 50 s"; }
  local user=$XDG_DATA_HOME/kotopal
  [ -f "$user/Data/x11.dat" ] || fail "$how: the per-user folder $user was not seeded from share/kotopal/Data"
  cmp -s "$user/Data/x11.dat" "$prefix/share/kotopal/Data/x11.dat" || fail "$how: seeded file differs"
  cmp -s "$user/wording.txt" "$prefix/share/kotopal/wording.txt" || fail "$how: the wording list was not seeded beside Data/"
  cmp -s "$user/variants.txt" "$prefix/share/kotopal/variants.txt" || fail "$how: the spelling variants were not seeded beside Data/"
  [ -d "$user/syoken" ] || fail "$how: no syoken/ in the per-user folder"
  # Pupils' data: the per-user folder and what the program writes there are the user's alone.
  [ "$(stat -c %a "$user")" = 700 ] || fail "$how: $user is $(stat -c %a "$user"), not 700"
  [ "$(stat -c %a "$user/syoken")" = 700 ] || fail "$how: syoken/ is not 700"
  [ "$(stat -c %a "$user/Data/x11.dat")" = 600 ] || fail "$how: Data/x11.dat is not 600"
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

# Uninstall: every installed file goes, names with spaces too, and the folders the install
# made; the folder that was there before stays with its file, and a folder that holds
# something the install did not put there stays with that.
chmod -R u+w "$prefix"
[ -f "$prefix/share/kotopal/Data/extra/特別の教科 道徳.dat" ] || fail "the extra category with a space was not installed"
echo kept >"$prefix/share/kotopal/note.txt"
cmake -P "$build/cmake_uninstall.cmake" >"$work/uninstall.log" || { cat "$work/uninstall.log" >&2; fail "uninstall failed"; }
left=$(cd "$prefix" && find . -mindepth 1 | sort)
expected=$(printf '%s\n' ./share ./share/applications ./share/applications/other.desktop ./share/kotopal ./share/kotopal/note.txt)
[ "$left" = "$expected" ] || fail "after uninstall the prefix holds:
$left"
echo "install tree ok"
