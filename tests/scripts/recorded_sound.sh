#!/usr/bin/env bash
# Runs a test program under Wine with ALSA's default device set up for this run alone:
#   recorded_sound.sh WINE-RUN PROGRAM record|none [ARGUMENTS...]
# "record" makes the default device a file that records everything played
# (TORVALE_HEARD_WAV names it for the program); "none" leaves the system no device.
set -euo pipefail
wine_run=$1 program=$2 mode=$3
shift 3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
case $mode in
  record)
    cat >"$folder/asoundrc" <<CONFIG
pcm.!default { type file slave.pcm { type null } file "$folder/heard.wav" format "wav" }
CONFIG
    ;;
  none) : >"$folder/asoundrc" ;;
  *) echo "recorded_sound.sh: unknown mode $mode" >&2; exit 2 ;;
esac
export ALSA_CONFIG_PATH="$folder/asoundrc" TORVALE_HEARD_WAV="$folder/heard.wav"
"$wine_run" "$program" "$@"
