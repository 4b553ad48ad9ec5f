#!/usr/bin/env bash
# Makes OUT_DIR/torvale-VERSION-winNN.zip and OUT_DIR/torvale-VERSION-winNN.msi from the
# release build of one architecture:
#   scripts/package.sh x86_64|i686 BUILD_DIR OUT_DIR
# The zip holds one folder with the programs (the IDE, the runner and the player, with the
# other architecture's player beside it for exports to it, from BUILD_DIR/../OTHER), the
# examples and their pictures and sounds, the guide and the reference as HTML, a short
# read-me and the licence texts of every library linked into the programs. The programs
# must run from that folder alone: a program that imports a DLL Windows does not ship, or
# that holds a path of this machine, is refused and no package is made. The Windows Installer package installs
# that same folder for the current user (scripts/make-wxs.py says how).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/common.sh"

[ $# -eq 3 ] || die "usage: scripts/package.sh x86_64|i686 BUILD_DIR OUT_DIR"
arch=$1 build=$2 out=$3
case $arch in
  x86_64) bits=64 msi_arch=x64 other=i686 other_bits=32 ;;
  i686) bits=32 msi_arch=x86 other=x86_64 other_bits=64 ;;
  *) die "package: no architecture $arch (x86_64 or i686)" ;;
esac
triple=$arch-w64-mingw32
version=$(head -n 1 "$here/VERSION")
name=torvale-$version-win$bits

# The DLLs of Windows itself that the programs may import.
system_dlls=" advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msimg32 msvcrt ole32 oleaut32 shell32 user32 winmm "

check_program() {
  local exe=$1 dll encoding place
  for dll in $("$triple-objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]'); do
    [[ $system_dlls == *" ${dll%.dll} "* ]] ||
      die "package: $(basename "$exe") imports $dll, which Windows does not ship: link it statically"
  done
  for place in "$here" "$TORVALE_CACHE" "$HOME/"; do
    for encoding in s l; do
      ! "$triple-strings" -a -e "$encoding" "$exe" | grep -qF -- "$place" ||
        die "package: $(basename "$exe") holds the path $place of this machine"
    done
  done
}

# The licence texts, from the fetched sources of each library and from the copyright
# files of the Debian packages that brought the rest.
licence_sources() {
  local src=$TORVALE_CACHE/src
  echo "lua.txt $(ls "$src"/lua5.1_*/lua-*/COPYRIGHT)"
  echo "scintilla.txt $(ls "$src"/scite_*/scintilla/License.txt)"
  echo "lexilla.txt $(ls "$src"/scite_*/lexilla/License.txt)"
  echo "libpng.txt $(ls "$src"/libpng1.6_*/libpng-*/LICENSE)"
  echo "libjpeg-turbo.txt $(ls "$src"/libjpeg-turbo_*/libjpeg-turbo-*/LICENSE.md)"
  echo "libjpeg-turbo-ijg.txt $(ls "$src"/libjpeg-turbo_*/libjpeg-turbo-*/README.ijg)"
  echo "zlib.txt $(ls "$src"/zlib_*/zlib-*/LICENSE)"
  echo "libogg.txt $(ls "$src"/libogg_*/libogg-*/COPYING)"
  echo "libvorbis.txt $(ls "$src"/libvorbis_*/libvorbis-*/COPYING)"
  echo "luacheck.txt $src/luacheck/LICENSE"
  echo "mingw-w64-runtime.txt /usr/share/doc/mingw-w64-${arch/_/-}-dev/copyright"
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/$name
mkdir -p "$dir/docs" "$dir/licences"
for exe in "$build/ide/torvale.exe" "$build/runner/torvale-run.exe" "$build/runner/torvale-player.exe"; do
  [ -f "$exe" ] || die "package: $exe is missing; build first"
  check_program "$exe"
  cp "$exe" "$dir/"
done
# torvale-run --export --arch finds the other architecture's player by this name.
other_player="$(dirname "$build")/$other/runner/torvale-player.exe"
[ -f "$other_player" ] || die "package: $other_player is missing; build both architectures first"
triple=$other-w64-mingw32 check_program "$other_player"
cp "$other_player" "$dir/torvale-player-win$other_bits.exe"
cp -r "$here/examples" "$dir/"
cp "$here"/docs/*.png "$dir/docs/"
/usr/bin/python3 "$here/scripts/make-docs.py" "$dir/docs" "$here/docs/guide.md" "$here/docs/reference.md" ||
  die "package: the docs did not convert"
while read -r file source; do
  [ -f "$source" ] || die "package: no licence text for $file (run ./torvale build to fetch the sources)"
  cp "$source" "$dir/licences/$file"
done < <(licence_sources)

# Notepad shows a file without carriage returns as one line on older Windows.
sed 's/$/\r/' >"$dir/README.txt" <<EOF
Torvale $version for Windows ($bits-bit)

Torvale is a small environment for writing and running Lua 5.1 scripts: an editor with
Run (Shift+F5) and Halt (Shift+F7), an Output window, and a script library with which
scripts open windows and controls, draw, load and blend images, and read the keyboard,
mouse and joysticks.

The programs run from this folder alone, whether unpacked from the zip or installed
by the Windows Installer package (which Settings > Apps uninstalls).

  torvale.exe          the editor. Open a script from examples\\ and press Shift+F5.
  torvale-run.exe      runs a script from a command prompt, in this folder:
                         torvale-run examples\\hello.lua
                       and makes a script a program of its own, to share:
                         torvale-run --export game.exe examples\\game.lua
  torvale-player.exe   runs one script without the editor; exported programs are
                       copies of it (torvale-player-win$other_bits.exe: for $other_bits-bit ones)
  docs\\guide.html      the user guide
  docs\\reference.html  the script library reference
  examples\\            example scripts and the pictures and sounds they load
  licences\\            the licences of the libraries built into the programs: Lua,
                       Scintilla, Lexilla, libpng, zlib, libjpeg-turbo, libogg,
                       libvorbis, luacheck and the MinGW-w64 runtime

The libraries inside, built from these versions of Debian's source packages:
$(for pkg in lua5.1 scite libpng1.6 zlib libjpeg-turbo libogg libvorbis luacheck; do echo "  $pkg $(source_version "$pkg")"; done)

This software is based in part on the work of the Independent JPEG Group.
EOF

mkdir -p "$out"
rm -f "$out/$name.zip" "$out/$name.msi"
(cd "$stage" && zip -q -r -X "$name.zip" "$name")
mv "$stage/$name.zip" "$out/"
say "made $out/$name.zip"

/usr/bin/python3 "$here/scripts/make-wxs.py" "$dir" "$version" "$msi_arch" "$build/ide/art/torvale.ico" "$stage/$name.wxs" ||
  die "package: the installer's source could not be made"
# wixl only warns about an attribute it does not know, and leaves it out: a failure too.
if ! wixl -a "$msi_arch" -o "$stage/$name.msi" "$stage/$name.wxs" 2>"$stage/wixl.log" || [ -s "$stage/wixl.log" ]; then
  cat "$stage/wixl.log" >&2
  die "package: wixl could not make $name.msi as written"
fi
mv "$stage/$name.msi" "$out/"
say "made $out/$name.msi"
