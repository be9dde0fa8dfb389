#!/usr/bin/env bash
# Runs every fuzz target for a bounded time with libFuzzer's fork mode, one line of figures per
# target. New inputs go to BUILD/fuzz-corpus/TARGET (kept between runs); inputs that crash,
# hang or exhaust memory are written to fuzz/found/TARGET, where the test suite replays them
# once they are checked in.
#
#   fuzz/run.sh BUILD SECONDS JOBS [TARGET...]
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=$3
shift 3
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(preference_file response_body run_script scene_file)

# Words that scene files are made of: component types, settings, operations, object keys.
dict="$build/fuzz-scene.dict"
{
    printf 'kw_objects="\\"objects\\""\nkw_name="\\"name\\""\nkw_components="\\"components\\""\n'
    printf 'kw_children="\\"children\\""\nkw_type="\\"type\\""\nkw_target="\\"target\\""\n'
    printf 'kw_call="\\"call\\""\nkw_arg="\\"arg\\""\nkw_active="\\"active\\""\n'
    grep -rhoE '(r\.add<[^>]+>|d\.setting|d\.op)\("[A-Za-z0-9_ ]+"' "$root"/{platform,shell,net,games,lessons,online,ads} |
        sed -E 's/.*\("([^"]+)"/\1/' | sort -u | awk '{ printf "w%d=\"\\\"%s\\\"\"\n", NR, $0 }'
} > "$dict"

failed=0
for target in "${targets[@]}"; do
    exe="$build/fuzz/fuzz_$target"
    corpus="$build/fuzz-corpus/$target"
    found="$root/fuzz/found/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$corpus" "$found"
    before=$(ls "$found" | grep -cE '^(crash|timeout|oom|leak|slow-unit)-' || true)
    extra=()
    [ "$target" = scene_file ] && extra+=("-dict=$dict")
    (cd "$build" && "$exe" -fork="$jobs" -ignore_crashes=1 -max_total_time="$seconds" \
        -timeout=20 -rss_limit_mb=2560 -max_len=16384 -artifact_prefix="$found/" \
        "${extra[@]}" "$corpus" "$root/fuzz/corpus/$target") > "$log" 2>&1
    after=$(ls "$found" | grep -cE '^(crash|timeout|oom|leak|slow-unit)-' || true)
    runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    echo "fuzz: $target: ${runs:-0} inputs in ${seconds} s on $jobs jobs, $((after - before)) new faults in fuzz/found/$target (log: $log)"
    [ "$after" -gt "$before" ] && failed=1
done
exit $failed
