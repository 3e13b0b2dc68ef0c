#!/usr/bin/env bash
# The shipped sounds keep one balanced mix at the volumes the game plays them:
# no one-shot more than 6 dB above the music, the beds under it but the
# enemy's hum a little over it (heard while an enemy is in view), a soft shield
# hum, a minute of music, seamless loops, clean one-shot ends, and no clipping
# when a run's loops meet a jump and a coin or an explosion (measure_sounds
# --check; it is built beside the game).
#   usage: sound_mix.sh PATH-TO-ZIBBLY
set -euo pipefail
tool="$(dirname "$1")/measure_sounds"
sounds="$(cd "$(dirname "$0")/../../assets/sounds" && pwd)"
if [ ! -x "$tool" ]; then
  echo "sound_mix: $tool is not built" >&2
  exit 1
fi
"$tool" --check "$sounds"
