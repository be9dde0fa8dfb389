#!/usr/bin/env bash
# The WebAssembly build, run headless in node, plays a run script to the same trace as the
# desktop build: node_trace_test.sh NATIVE_ZORANO NODE_ZORANO_JS SOURCE_DIR CONTENT_DIR [SCENE]
set -euo pipefail
native=$1 wasm=$2 source=$3 content=$4 scene=${5:-L1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --scenes "$source/scenes" --content "$content" --first "$scene"
      --script "$source/scenes/$scene.solve.run")
"$native" "${args[@]}" --data "$work/native" >"$work/native.trace"
# node's own fetch would take the place of the runtime's file reading.
node --no-experimental-fetch --stack-size=4000 "$wasm" "${args[@]}" --data "$work/wasm" >"$work/wasm.trace"
if ! diff -u "$work/native.trace" "$work/wasm.trace" >"$work/diff"; then
    echo "the traces of $scene differ (desktop -, WebAssembly +):"
    head -60 "$work/diff"
    exit 1
fi
lines=$(wc -l <"$work/native.trace")
grep -q "snap pieces/1" "$work/native.trace" || { echo "the run placed no piece"; exit 1; }
echo "$scene: the same $lines trace lines"
