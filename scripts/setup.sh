#!/usr/bin/env bash
# Installs the toolchains and tools from Debian's packages and checks that every command
# the scripts call is there, fetches the third-party sources with `apt-get source`, and
# builds them as static libraries for both architectures into the cache. Every step is
# skipped when its result is already there. With --native, stops after the packages
# and the check: the native fuzz build needs nothing else. With --packaging, also
# installs and checks what only packaging and the tests call.
# Progress goes to stderr, and only for work done; stdout stays free for the programs
# that follow.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/common.sh"
source "$here/scripts/wine.sh"

[ $# -le 1 ] && [[ ${1:-} =~ ^(|--native|--packaging)$ ]] || die "usage: scripts/setup.sh [--native | --packaging]"
# Every command the scripts call with its package, and the libraries.
commands=("${torvale_commands[@]}")
[ "${1:-}" != --packaging ] || commands+=("${torvale_packaging_commands[@]}")
mapfile -t packages < <(printf '%s\n' "${commands[@]#* }" "${torvale_libraries[@]}" | sort -u)

# Prints the path of the upstream tarball of a source package, downloading it when missing.
# The newest revision's .dsc may be absent from the mirror: the tarball is all we need, and
# older revisions are tried too.
fetch_orig() {
  local pkg=$1 tarball
  mkdir -p "$TORVALE_CACHE/src"
  tarball=$(ls "$TORVALE_CACHE/src/${pkg}_"*.orig.tar.* 2>/dev/null | head -n 1 || true)
  if [ -z "$tarball" ]; then
    enable_deb_src
    if ! apt-cache showsrc "$pkg" 2>/dev/null | grep -q '^Version:'; then as_root apt-get update -q -o DPkg::Lock::Timeout=600 >&2; fi
    say "fetching the sources of $pkg"
    (cd "$TORVALE_CACHE/src" && apt-get source -q --download-only "$pkg" >&2) || true
    for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p'); do
      tarball=$(ls "$TORVALE_CACHE/src/${pkg}_"*.orig.tar.* 2>/dev/null | head -n 1 || true)
      [ -n "$tarball" ] && break
      (cd "$TORVALE_CACHE/src" && apt-get source -q --download-only "$pkg=$v" >&2) || true
    done
    tarball=$(ls "$TORVALE_CACHE/src/${pkg}_"*.orig.tar.* 2>/dev/null | head -n 1 || true)
    [ -n "$tarball" ] || die "could not fetch the sources of $pkg"
    note_source_version "$pkg"
  fi
  echo "$tarball"
}

# Notes which version of PKG's sources was fetched, for the package's read-me, and says
# so when it is not the newest the archive lists (a security update whose sources the
# mirror lacks leaves an older revision).
note_source_version() {
  local pkg=$1 newest="" got v
  for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p'); do
    if [ -z "$newest" ] || dpkg --compare-versions "$v" gt "$newest"; then newest=$v; fi
  done
  got=$(source_version "$pkg")
  echo "$got" >"$TORVALE_CACHE/src/$pkg.version"
  # File names leave out the epoch.
  [ -z "$newest" ] || [ "${newest#*:}" = "${got#*:}" ] ||
    say "the sources of $pkg $newest could not be fetched: building those of $got instead"
}

# Unpacks a source package into its own folder and prints that folder.
unpack() {
  local pkg=$1 tarball dir
  tarball=$(fetch_orig "$pkg")
  dir="$TORVALE_CACHE/src/$(basename "$tarball" | sed 's/\.orig\.tar\..*//')"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    tar xf "$tarball" -C "$dir"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Puts luacheck's Lua modules and its licence into the cache, as
# $TORVALE_CACHE/src/luacheck/{luacheck/,LICENSE}: nothing to build, core/CMakeLists.txt
# compiles the modules into the programs. They come from luacheck's sources; a mirror
# without them still has the binary package lua-check, which holds the same modules.
unpack_luacheck() {
  local dir=$TORVALE_CACHE/src/luacheck tarball deb work
  [ -f "$dir/.unpacked" ] && return 0
  rm -rf "$dir" && mkdir -p "$dir"
  work=$(mktemp -d)
  if tarball=$(fetch_orig luacheck 2>/dev/null); then
    tar xf "$tarball" -C "$work"
    cp -r "$(dirname "$(find "$work" -path '*/src/luacheck/init.lua' | head -n 1)")" "$dir/luacheck"
    cp "$(find "$work" -maxdepth 2 -name LICENSE | head -n 1)" "$dir/LICENSE"
  else
    say "the sources of luacheck could not be fetched: taking its modules from the package lua-check"
    (cd "$work" && apt-get download -q lua-check >&2) || die "could not fetch the package lua-check"
    deb=$(ls "$work"/lua-check_*.deb)
    dpkg-deb -x "$deb" "$work/root"
    cp -r "$work/root/usr/share/lua/5.1/luacheck" "$dir/luacheck"
    cp "$work/root/usr/share/doc/lua-check/copyright" "$dir/LICENSE"
    dpkg-deb -f "$deb" Version >"$TORVALE_CACHE/src/luacheck.version"
  fi
  rm -rf "$work"
  [ -f "$dir/luacheck/init.lua" ] || die "luacheck's modules are missing from what was fetched"
  touch "$dir/.unpacked"
}

# Configures, builds and installs one CMake project into the architecture's prefix,
# unless a stamp says the same inputs were built before. With --runs, its build runs
# programs it made, under Wine.
build_dep() {
  local runs=0
  [ "$1" != --runs ] || { runs=1; shift; }
  local name=$1 arch=$2 srcdir=$3; shift 3
  local prefix="$TORVALE_CACHE/prefix/$arch"
  # The key names the inputs, not the checkout they sit in: every worktree shares the
  # cache, and a path in the key would make each one rebuild over the others. A project
  # of ours counts with every file of its folder, a third-party one with its CMakeLists.txt.
  local inputs
  if [[ $srcdir == "$here"/* ]]; then inputs=$(find "$srcdir" -type f | LC_ALL=C sort)
  else inputs=$( [ -f "$srcdir/CMakeLists.txt" ] && echo "$srcdir/CMakeLists.txt" || true); fi
  local key; key=$(printf '%s\n' "${srcdir#"$here"/}" "$@" | cat - "$here/cmake/toolchain-$arch.cmake" "$here/cmake/toolchain-common.cmake" \
      $inputs | sha1sum | cut -c1-16)
  local stamp="$prefix/stamps/$name-$key"
  [ -f "$stamp" ] && return 0
  built=1
  say "building $name for $arch"
  # The lock (descriptor 9) stays with this script: the servers Wine starts, from here or
  # from a build that runs programs, outlive it.
  [ "$runs" = 0 ] || wine_start 9>&-
  local bdir="$TORVALE_CACHE/depbuild/$arch/$name"
  rm -rf "$bdir" && mkdir -p "$(dirname "$bdir")"
  cmake -S "$srcdir" -B "$bdir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-$arch.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$bdir.log" 2>&1 9>&- || { cat "$bdir.log" >&2; die "configuring $name failed"; }
  cmake --build "$bdir" -j"$(nproc)" >>"$bdir.log" 2>&1 9>&- || { tail -40 "$bdir.log" >&2; die "building $name failed"; }
  cmake --install "$bdir" >>"$bdir.log" 2>&1 9>&- || die "installing $name failed"
  mkdir -p "$prefix/stamps"
  rm -f "$prefix/stamps/$name-"*
  touch "$stamp"
}

install_packages "${packages[@]}"
check_commands "${commands[@]}"
[ "${1:-}" = --native ] && exit 0
lua_dir=$(unpack lua5.1)/lua-5.1.5
scite_dir=$(unpack scite)
png_dir=$(unpack libpng1.6)
png_dir=$(ls -d "$png_dir"/libpng-*)
jpeg_dir=$(unpack libjpeg-turbo)
jpeg_dir=$(ls -d "$jpeg_dir"/libjpeg-turbo-*)
zlib_dir=$(unpack zlib)
zlib_dir=$(ls -d "$zlib_dir"/zlib-*)
ogg_dir=$(unpack libogg)
ogg_dir=$(ls -d "$ogg_dir"/libogg-*)
vorbis_dir=$(unpack libvorbis)
vorbis_dir=$(ls -d "$vorbis_dir"/libvorbis-*)
unpack_luacheck

# One set-up at a time: builds from several worktrees share the build folders and the prefix.
mkdir -p "$TORVALE_CACHE"
exec 9>"$TORVALE_CACHE/setup.lock"
flock -n 9 || { say "waiting for another set-up to finish"; flock 9; }
built=0
for arch in x86_64 i686; do
  # The engine's Lua optimised as a whole and, where its programs run here (the
  # 64-bit build), guided by the profile of a training run; the plain one beside it.
  if [ "$arch" = x86_64 ]; then
    build_dep --runs lua "$arch" "$here/cmake/deps/lua" -DLUA_SOURCE_DIR="$lua_dir" -DLUA_OPTIMISE=profile
  else
    build_dep lua "$arch" "$here/cmake/deps/lua" -DLUA_SOURCE_DIR="$lua_dir" -DLUA_OPTIMISE=whole
  fi
  build_dep scintilla "$arch" "$here/cmake/deps/scintilla" -DSCITE_SOURCE_DIR="$scite_dir"
  build_dep googletest "$arch" /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  # The image libraries with their fast paths: zlib at -O3, libpng's SSE2 filters (SSE2
  # is the baseline of both builds) and libjpeg-turbo's SIMD code (assembled by nasm).
  build_dep zlib "$arch" "$here/cmake/deps/zlib" -DZLIB_SOURCE_DIR="$zlib_dir"
  build_dep libpng "$arch" "$here/cmake/deps/libpng" -DPNG_SOURCE_DIR="$png_dir" \
    -DZLIB_INCLUDE_DIR="$TORVALE_CACHE/prefix/$arch/include"
  build_dep libjpeg-turbo "$arch" "$jpeg_dir" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
  build_dep vorbis "$arch" "$here/cmake/deps/vorbis" -DOGG_SOURCE_DIR="$ogg_dir" -DVORBIS_SOURCE_DIR="$vorbis_dir"
done
# The tests also build the pixels and sound layers for 32-bit x86 Linux (native32), with
# the libraries they link.
if [ "${1:-}" = --packaging ]; then
  build_dep googletest native32 /usr/src/googletest -DBUILD_GMOCK=OFF
  build_dep zlib native32 "$here/cmake/deps/zlib" -DZLIB_SOURCE_DIR="$zlib_dir"
  build_dep libpng native32 "$here/cmake/deps/libpng" -DPNG_SOURCE_DIR="$png_dir" \
    -DZLIB_INCLUDE_DIR="$TORVALE_CACHE/prefix/native32/include"
  build_dep libjpeg-turbo native32 "$jpeg_dir" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
  build_dep vorbis native32 "$here/cmake/deps/vorbis" -DOGG_SOURCE_DIR="$ogg_dir" -DVORBIS_SOURCE_DIR="$vorbis_dir"
fi
[ "$built" = 0 ] || say "dependencies ready in $TORVALE_CACHE/prefix"
