#!/usr/bin/env bash
# The layer check: the sources as they are pass; a tree with an include that points up, or a
# folder in no layer, fails and names the file and line.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_result NAME TREE EXPECTED_STATUS [TEXT THE OUTPUT MUST HOLD]
expect_result() {
  local name=$1 tree=$2 expected=$3 text=${4:-}
  local status=0 output
  output=$("$check" "$tree" 2>&1) || status=$?
  if [[ $status -ne $expected ]]; then
    fail "$name: exit status $status, expected $expected; output:"$'\n'"$output"
  elif [[ -n $text && $output != *"$text"* ]]; then
    fail "$name: the output does not name '$text'; output:"$'\n'"$output"
  else
    echo "ok: $name"
  fi
}

# A small tree: each layer includes the one below it, a file includes its own layer, a panel
# folder of ui includes another, and the codec's bare includes name no layer.
small="$work/small"
mkdir -p "$small"/{platform/lzfse,models,extensions,appstate,utils,store,commands,services,ui/canvas,ui/palette,main}
printf '#pragma once\n' >"$small/platform/Clock.h"
printf '#include "ByteIo.h"\n' >"$small/platform/lzfse/Decoder.cpp"
printf '#include "platform/Clock.h"\n' >"$small/models/Board.h"
printf '#include "models/Board.h"\n' >"$small/extensions/BoardText.h"
printf '#include "extensions/BoardText.h"\n' >"$small/appstate/BoardJson.h"
printf '#include "appstate/BoardJson.h"\n' >"$small/utils/Paths.h"
printf '#include "utils/Paths.h"\n#include "store/Store.h"\n' >"$small/store/Store.cpp"
printf '#pragma once\n' >"$small/store/Store.h"
printf '#include "store/Store.h"\n' >"$small/commands/Command.h"
printf '#include "commands/Command.h"\n' >"$small/services/Palette.h"
printf '#include "services/Palette.h"\n#include "ui/palette/Row.h"\n' >"$small/ui/canvas/View.cpp"
printf '#pragma once\n' >"$small/ui/palette/Row.h"
printf '#include "ui/canvas/View.h"\n' >"$small/main/Main.cpp"
expect_result "a tree whose includes all point down passes" "$small" 0

# Each planted include points up by one layer or more; the check names the file and its line.
while IFS='|' read -r file include; do
  tree="$work/up-$(echo "$file" | tr '/.' '__')"
  cp -r "$small" "$tree"
  printf '// first line\n#include "%s"\n' "$include" >>"$tree/$file"
  line=$(wc -l <"$tree/$file")
  expect_result "$file including $include fails" "$tree" 1 "$tree/$file:$line:"
done <<'CASES'
models/Board.h|extensions/BoardText.h
store/Store.cpp|commands/Command.h
commands/Command.h|services/Palette.h
utils/Paths.h|store/Store.h
platform/lzfse/Decoder.cpp|main/Main.h
ui/palette/Row.h|main/Main.h
CASES

stray="$work/stray"
cp -r "$small" "$stray"
mkdir -p "$stray/helpers"
printf "#pragma once\n" >"$stray/helpers/Helper.h"
expect_result "a folder in no layer fails" "$stray" 1 "$stray/helpers: a folder in no layer"

expect_result "the sources pass" "$root/src" 0

# The sources with one include planted upward fail at that line.
planted="$work/src"
cp -r "$root/src" "$planted"
printf '#include "ui/canvas/ContentView.h"\n' >>"$planted/models/Color.h"
expect_result "the sources with the model including the canvas fail" "$planted" 1 \
  "$planted/models/Color.h:$(wc -l <"$planted/models/Color.h"):"

# Two panel folders of ui that include each other fail, each side named at its include.
mutual="$work/mutual"
cp -r "$small" "$mutual"
printf '#include "ui/canvas/View.h"\n' >>"$mutual/ui/palette/Row.h"
expect_result "ui folders including each other fail" "$mutual" 1 "$mutual/ui/palette/Row.h:2:"
expect_result "and name the other side" "$mutual" 1 "$mutual/ui/canvas/View.cpp:2:"

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
