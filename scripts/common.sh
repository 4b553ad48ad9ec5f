# Shared settings of the project's scripts.
TORVALE_CACHE="${TORVALE_CACHE:-$HOME/.cache/torvale}"
export TORVALE_CACHE
say() { echo "torvale: $*" >&2; }
die() { echo "torvale: $*" >&2; exit 1; }

# A program of ImageMagick's Debian package (import, convert): another ImageMagick may
# come first on the PATH.
magick_bin() {
  local bin
  bin=$(dpkg -L imagemagick-6.q16 2>/dev/null | grep -m1 "/bin/$1-im6" || true)
  echo "${bin:-/usr/bin/$1}"
}
