# Shared settings of the project's scripts.
TORVALE_CACHE="${TORVALE_CACHE:-$HOME/.cache/torvale}"
export TORVALE_CACHE
say() { echo "torvale: $*" >&2; }
die() { echo "torvale: $*" >&2; exit 1; }
