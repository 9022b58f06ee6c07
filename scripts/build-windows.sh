#!/usr/bin/env bash
# Builds Kotopal for 64-bit Windows (cross-compiled with MinGW-w64) into build-win64/: the
# program, every test and benchmark, and in build-win64/dist/ the portable folder
# Kotopal-portable.zip and the installer Kotopal-setup.exe.
#   scripts/build-windows.sh           installs what is missing, unpacks the toolchain, builds
#   scripts/build-windows.sh --test    the same, then runs the whole suite under Wine
# The toolchain (kotopal-win64-toolchain.tar.xz) is unpacked into /opt/win64 when that is
# missing; KOTOPAL_WIN64_ARCHIVE names the archive when it is not in ../shared/win64/.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
jobs=${KOTOPAL_JOBS:-$(nproc)}
build=${KOTOPAL_WIN64_BUILD:-build-win64}
root=/opt/win64

# The Debian packages: the MinGW compilers and runtime DLLs, the host Qt tools (moc, rcc, uic
# of the same Qt version), Wine to run what is built, NSIS for the installer, Qt's Japanese
# translations, a virtual display, a window manager and xdotool for the start-up test, the fonts
# the offscreen test runs draw with.
packages=(
  cmake ninja-build pkg-config xz-utils dpkg-dev autoconf automake libtool
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  qt6-base-dev-tools qt6-translations-l10n wine wine64 nsis xvfb xauth openbox xdotool x11-utils
  fonts-ipafont-gothic fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] && ! { command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [ -t 0 ]; }; }; then
    echo "The Windows build needs these Debian packages, and this user cannot install them:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Kotopal (Windows): installing the missing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq || true
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The toolchain is unpacked, never rebuilt.
if [ ! -d "$root/qt6" ]; then
  archive=${KOTOPAL_WIN64_ARCHIVE:-}
  for candidate in "$repo/../shared/win64" "$repo/../../shared/win64" /work/shared/win64; do
    [ -n "$archive" ] && break
    [ -f "$candidate/kotopal-win64-toolchain.tar.xz" ] && archive="$candidate/kotopal-win64-toolchain.tar.xz"
  done
  if [ -z "$archive" ] || [ ! -f "$archive" ]; then
    echo "The Windows toolchain is neither in $root nor found as kotopal-win64-toolchain.tar.xz" >&2
    echo "(set KOTOPAL_WIN64_ARCHIVE to its path)." >&2
    exit 1
  fi
  echo "Kotopal (Windows): unpacking $archive into /opt"
  "${SUDO[@]}" tar -C /opt -xJf "$archive"
fi

# libsodium (protected class sets): the toolchain has none, so it is built once from Debian's own
# source package into a cache beside the build, a static library the program links in. Without
# it the build still goes on, and the program says that protection is not available in it.
sodium=$(realpath -m "$build")/deps-sodium
build_sodium() {
  local work=$1
  cd "$work" || return 1
  # Debian's source package (the upstream tree with Debian's patches), fetched with apt-get from
  # a deb-src list of its own, so the system's apt settings stay as they are.
  mkdir -p apt/lists/partial || return 1
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" >apt/src.list
  local apt_opts=(-q -o Dir::Etc::SourceList="$work/apt/src.list" -o Dir::Etc::SourceParts=/dev/null
                  -o Dir::State::Lists="$work/apt/lists" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update >/dev/null || return 1
  apt-get "${apt_opts[@]}" source --download-only libsodium >/dev/null 2>&1 || return 1
  dpkg-source --no-check -x libsodium_*.dsc src >/dev/null || return 1
  cd src || return 1
  # The source tree carries no configure script: made with the autotools, as Debian's build does.
  autoreconf -fi >/dev/null 2>&1 || return 1
  ./configure --host=x86_64-w64-mingw32 --prefix="$sodium" --disable-shared --enable-static \
    --with-pic CC=x86_64-w64-mingw32-gcc-posix >/dev/null || return 1
  make -j"$jobs" >/dev/null || return 1
  make install >/dev/null
}
if [ ! -f "$sodium/lib/libsodium.a" ]; then
  echo "Kotopal (Windows): building libsodium from Debian's source into $sodium"
  work=$(mktemp -d)
  if ! (build_sodium "$work"); then
    echo "Kotopal (Windows): libsodium could not be built; this build cannot protect class sets" >&2
    rm -rf "$sodium"
  fi
  rm -rf "$work"
fi

# Under Wine every test program starts a few seconds later and runs slower: twice the minute,
# as the sanitizer build has.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOTOPAL_WERROR=ON -DKOTOPAL_TEST_TIMEOUT=120 \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$root/qt6;$root/icu;$root/deps" -DKOTOPAL_SODIUM_PREFIX="$sodium" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build "$build" -j"$jobs"
cmake --build "$build" --target windows_dist

if [ "${1:-}" = "--test" ]; then
  exec "$repo/scripts/test-windows.sh" "$build"
fi
