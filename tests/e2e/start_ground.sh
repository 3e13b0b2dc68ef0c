#!/usr/bin/env bash
# The autopilot in each sky on the courses whose first platform used to
# break and leave the next beyond a jump from the start ground (seeds 13, 24
# and 25): no session ends with the character still bouncing near the start.
# tools/course-sweep.sh runs the same over 40 seeds in each sky.
#   usage: start_ground.sh PATH-TO-ZIBBLY
set -euo pipefail
JOBS=2 "$(dirname "$0")/../../tools/course-sweep.sh" "$1" "13 24 25" 3000
