#!/usr/bin/env bash
# scripts/check-layers on small made-up trees: each case builds a tree of
# files and their includes, runs the check, and expects its exit status and
# the places it names.
#
#   tests/scripts/check-layers-test.sh [CHECK]    (default: scripts/check-layers)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="${1:-$here/../../scripts/check-layers}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# tree NAME FILE:INCLUDE,INCLUDE... ...: a tree of empty sources with those includes.
tree() {
  local root="$work/$1"
  shift
  mkdir -p "$root"
  local spec file
  for spec in "$@"; do
    file="${spec%%:*}"
    mkdir -p "$root/$(dirname "$file")"
    : >"$root/$file"
    if [[ "$spec" == *:* ]]; then
      local includes="${spec#*:}" inc
      IFS=, read -ra incs <<<"$includes"
      for inc in "${incs[@]}"; do printf '#include "%s"\n' "$inc" >>"$root/$file"; done
    fi
  done
}

# expect NAME STATUS [TEXT...]: the check on tree NAME exits STATUS and says each TEXT.
expect() {
  local name="$1" want="$2"
  shift 2
  local got=0
  "$check" "$work/$name" >"$work/$name.out" 2>&1 || got=$?
  local ok=1 text
  [ "$got" = "$want" ] || ok=0
  for text in "$@"; do grep -qF -- "$text" "$work/$name.out" || ok=0; done
  if [ "$ok" = 1 ]; then
    echo "ok      $name"
  else
    {
      echo "FAILED  $name (exit $got, wanted $want${*:+, saying: $*})"
      sed 's/^/        /' "$work/$name.out"
    } >&2
    failed=1
  fi
}

# Layers as they should be: the game over the platform, folders over the ones
# below, system headers and includes within a folder left alone.
tree clean \
  platform/core/Vec.hpp \
  platform/engine/Engine.hpp:platform/core/Vec.hpp,platform/input/Input.hpp,string \
  platform/input/Input.hpp:platform/core/Vec.hpp \
  platform/render/Renderer.cpp:platform/engine/Engine.hpp,Renderer.hpp \
  platform/render/Renderer.hpp \
  shared/Keys.hpp:platform/core/Vec.hpp \
  run/Manager.cpp:shared/Keys.hpp,platform/render/Renderer.hpp \
  app/main.cpp:run/Manager.cpp,platform/engine/Engine.hpp
expect clean 0

# Two platform folders that include each other, one of them from a source file.
tree platform-pair \
  platform/core/Component.cpp:platform/engine/Engine.hpp \
  platform/core/Component.hpp \
  platform/engine/Engine.hpp:platform/core/Component.hpp
expect platform-pair 1 "platform/core, platform/engine include each other" \
  "platform/core/Component.cpp:1 includes platform/engine/Engine.hpp" \
  "platform/engine/Engine.hpp:1 includes platform/core/Component.hpp"

# A circle round three game folders, with a clean folder beside it.
tree game-circle \
  run/Manager.hpp:player/Player.hpp \
  player/Player.hpp:hazards/Sound.hpp \
  hazards/Sound.hpp:run/Manager.hpp \
  menu/Menu.cpp:run/Manager.hpp,hazards/Sound.hpp
expect game-circle 1 "hazards, player, run include each other (for one: hazards -> run -> player -> hazards)" \
  "hazards/Sound.hpp:1 includes run/Manager.hpp"
if grep -q "menu" "$work/game-circle.out"; then
  echo "FAILED  game-circle names menu, which is in no circle" >&2
  failed=1
fi

# An include written beside the file ("../x") is read as the build reads it.
tree relative \
  platform/render/Camera.hpp:../core/Scene.hpp \
  platform/core/Scene.hpp:platform/render/Camera.hpp
expect relative 1 "platform/core, platform/render include each other" \
  "platform/render/Camera.hpp:1 includes platform/core/Scene.hpp"

# The platform knows nothing of the game, not even its shared names.
tree platform-up \
  platform/prefs/Store.cpp:shared/PrefKeys.hpp \
  shared/PrefKeys.hpp:platform/prefs/Store.hpp \
  platform/prefs/Store.hpp
expect platform-up 1 "the platform includes the game: platform/prefs/Store.cpp:1 includes shared/PrefKeys.hpp"

expect no-such-tree 2 "no folder"

exit "$failed"
