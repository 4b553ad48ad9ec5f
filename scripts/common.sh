# Shared settings and helpers of the project's scripts.
TORVALE_CACHE="${TORVALE_CACHE:-$HOME/.cache/torvale}"
export TORVALE_CACHE
say() { echo "torvale: $*" >&2; }
die() { echo "torvale: $*" >&2; exit 1; }

# Every command the project's scripts and builds call that a minimal Debian 12 lacks,
# each with the Debian package that provides it. The set-up installs these packages and
# the libraries below, then checks that each command is there.
torvale_commands=(
  "x86_64-w64-mingw32-gcc-posix gcc-mingw-w64-x86-64-posix"
  "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix"
  "x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64"
  "x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64"
  "x86_64-w64-mingw32-strings binutils-mingw-w64-x86-64"
  "i686-w64-mingw32-gcc-posix gcc-mingw-w64-i686-posix"
  "i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix"
  "i686-w64-mingw32-windres binutils-mingw-w64-i686"
  "i686-w64-mingw32-objdump binutils-mingw-w64-i686"
  "i686-w64-mingw32-strings binutils-mingw-w64-i686"
  "g++ g++"
  "cmake cmake"
  "ctest cmake"
  "make make"
  "nasm nasm"
  "bzip2 bzip2"
  "xz xz-utils"
  "wine wine"
  "wineboot wine"
  "wineserver wine"
  "Xvfb xvfb"
  "/usr/bin/python3 python3"
  "convert-im6.q16 imagemagick-6.q16"
  "import-im6.q16 imagemagick-6.q16"
  "pgrep procps"
  "zip zip"
  "unzip unzip"
)
# Commands only packaging and the tests call, installed by their set-up alone
# (setup.sh --packaging): the builder and the reader of Windows Installer packages, and
# the X tool through which the tests type and click as a person would.
torvale_packaging_commands=(
  "wixl wixl"
  "msiinfo msitools"
  "xdotool xdotool"
)
# Packages the builds and runs need that bring no command of the list: the 64-bit Wine
# loader behind `wine` (named, so that its 32-bit alternative is never the one chosen),
# GoogleTest's sources, the native image and sound libraries of the native build,
# the Markdown module that turns the docs into HTML for the package, and the definitions
# of the locales the tests run Wine in.
torvale_libraries=(wine64 googletest libpng-dev libjpeg62-turbo-dev libvorbis-dev python3-markdown locales)

# Names each missing command of the given "COMMAND PACKAGE" entries (those of
# torvale_commands when none are given) with its package and fails; prints nothing when
# all are there.
check_commands() {
  local entry missing=() entries=("$@")
  [ $# -gt 0 ] || entries=("${torvale_commands[@]}")
  for entry in "${entries[@]}"; do
    command -v "${entry%% *}" >/dev/null 2>&1 || missing+=("$entry")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  for entry in "${missing[@]}"; do
    say "the command ${entry%% *} is missing; it comes with the Debian package ${entry#* }"
  done
  die "install the packages named above (apt-get install --no-install-recommends PACKAGE) and run again"
}

# Runs a command as root: directly when we are root, otherwise through sudo.
as_root() {
  if [ "$EUID" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs the deb-src entries next to the deb ones.
enable_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && grep -q '^Types: deb$' "$f"; then
    as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
  elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee -a /etc/apt/sources.list >/dev/null
  fi
}

# Installs those of the given Debian packages that are not installed yet. Another
# set-up installing at the same time is waited for rather than failed on.
install_packages() {
  local have p missing=()
  # dpkg-query fails for packages it has never heard of; they count as missing.
  have=$(dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' "$@" 2>/dev/null | sed -n 's/^ii *//p' || true)
  for p in "$@"; do
    grep -qx -- "$p" <<<"$have" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$EUID" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 ||
      die "these Debian packages are missing: ${missing[*]}. Install them as root" \
          "(apt-get install --no-install-recommends ${missing[*]}) and run again."
    say "installing packages needs root: running apt-get through sudo, which may ask for your password"
  fi
  say "installing ${missing[*]}"
  enable_deb_src
  as_root apt-get update -q -o DPkg::Lock::Timeout=600 >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}" >&2
}

# A program of ImageMagick's Debian package (import, convert): another ImageMagick may
# come first on the PATH.
magick_bin() {
  local bin
  bin=$(dpkg -L imagemagick-6.q16 2>/dev/null | grep -m1 "/bin/$1-im6" || true)
  echo "${bin:-/usr/bin/$1}"
}

# The Debian version of the sources of package PKG in the cache: the one set-up noted when
# it fetched them, else the one their .dsc names, else the upstream version of the tarball.
source_version() {
  local pkg=$1 src=$TORVALE_CACHE/src file
  if [ -f "$src/$pkg.version" ]; then
    cat "$src/$pkg.version"
    return
  fi
  file=$(ls "$src/${pkg}_"*.dsc 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -n "$file" ]; then
    file=${file##*/}; file=${file#"${pkg}_"}; echo "${file%.dsc}"
    return
  fi
  file=$(ls "$src/${pkg}_"*.orig.tar.* 2>/dev/null | head -n 1 || true)
  file=${file##*/}; file=${file#"${pkg}_"}; echo "${file%%.orig.tar.*}"
}
