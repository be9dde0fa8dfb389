#!/usr/bin/env bash
# The WebAssembly build, run headless in node, plays a run script to the same trace as the
# desktop build:
#   node_trace_test.sh NATIVE_ZORANO NODE_ZORANO_JS SOURCE_DIR CONTENT_DIR SCENE [SCRIPT [LIMIT]]
# SCRIPT defaults to scenes/SCENE.solve.run (a lesson solved: the trace must place a piece).
set -euo pipefail
native=$1 wasm=$2 source=$3 content=$4 scene=$5
script=${6:-scenes/$scene.solve.run} limit=${7:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --scenes "$source/scenes" --content "$content" --first "$scene"
      --script "$source/$script" --time-limit "$limit")
# A first start draws a fresh identifier from the system's randomness: the one line that
# differs from run to run, on any build (stored, and shown after "OR" in the client code).
uuid='s/("|OR)[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"/"<uuid>"/g'
"$native" "${args[@]}" --data "$work/native" | sed -E "$uuid" >"$work/native.trace"
# node's own fetch would take the place of the runtime's file reading.
node --no-experimental-fetch "$wasm" "${args[@]}" --data "$work/wasm" | sed -E "$uuid" >"$work/wasm.trace"
if ! diff -u "$work/native.trace" "$work/wasm.trace" >"$work/diff"; then
    echo "the traces of $script differ (desktop -, WebAssembly +):"
    head -60 "$work/diff"
    exit 1
fi
if [ -z "${6:-}" ] && ! grep -q " snap pieces/1 " "$work/native.trace"; then
    echo "$script placed no piece"
    exit 1
fi
echo "$script from $scene: the same $(wc -l <"$work/native.trace") trace lines"
