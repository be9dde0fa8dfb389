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
[ ${#targets[@]} -eq 0 ] && targets=(drawing preference_file response_body run_script scene_file)

# Words that scene files are made of: component types, settings, operations, object keys.
dict="$build/fuzz-scene.dict"
{
    printf 'kw_objects="\\"objects\\""\nkw_name="\\"name\\""\nkw_components="\\"components\\""\n'
    printf 'kw_children="\\"children\\""\nkw_type="\\"type\\""\nkw_target="\\"target\\""\n'
    printf 'kw_call="\\"call\\""\nkw_arg="\\"arg\\""\nkw_active="\\"active\\""\n'
    grep -rhoE '(r\.add<[^>]+>|d\.setting|d\.op)\("[A-Za-z0-9_ ]+"' "$root"/{platform,shell,net,games,lessons,online,ads} |
        sed -E 's/.*\("([^"]+)"/\1/' | sort -u | awk '{ printf "w%d=\"\\\"%s\\\"\"\n", NR, $0 }'
} > "$dict"

# The drawing's inputs are scenes too, with the names of its content folder (fuzz/targets.cpp),
# the motions, and the numbers that once broke it: lengths below the smallest normal float,
# sizes near the largest float, numbers a float does not hold, negative zero.
draw_dict="$build/fuzz-drawing.dict"
{
    cat "$dict"
    for word in red glass big broken huge-header intro.mp4 bad bob wiggle pop spin fade appear \
                slide pulse shake hide still idle; do
        printf 'n_%s="\\"%s\\""\n' "${word//[-.]/_}" "$word"
    done
    i=0
    for number in 1e-45 1.4e-45 -1e-45 1e-38 3e38 -3e38 3.4028234e38 1e39 1e400 -1e400 NaN nan \
                  inf -inf Infinity -0 -0.0 0.0 0.01 0.009 86400 86401 1e6 1000001 -1000001 \
                  1080 1081 2147483647 -2147483648 4294967296 9007199254740993 1e300; do
        printf 'num%d="%s"\n' "$((i++))" "$number"
    done
    printf 'w_rtl="\\"rightToLeft\\": true"\nw_wrap="\\"wrap\\": true"\n'
    printf 'w_text="\\"text\\""\nw_nl="\\\\n"\nw_fa="\\xd8\\xa8\\xd9\\x84\\xd8\\xa7"\n'
} > "$draw_dict"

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
    [ "$target" = drawing ] && extra+=("-dict=$draw_dict")
    (cd "$build" && "$exe" -fork="$jobs" -ignore_crashes=1 -max_total_time="$seconds" \
        -timeout=20 -rss_limit_mb=2560 -max_len=16384 -artifact_prefix="$found/" \
        "${extra[@]}" "$corpus" "$root/fuzz/corpus/$target") > "$log" 2>&1
    after=$(ls "$found" | grep -cE '^(crash|timeout|oom|leak|slow-unit)-' || true)
    runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    echo "fuzz: $target: ${runs:-0} inputs in ${seconds} s on $jobs jobs, $((after - before)) new faults in fuzz/found/$target (log: $log)"
    [ "$after" -gt "$before" ] && failed=1
done
exit $failed
