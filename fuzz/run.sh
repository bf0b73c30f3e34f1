#!/bin/sh
# Runs every fuzz target for a bounded time: run.sh BUILD_FOLDER SECONDS. Targets run side by side,
# each at the longest input that suits it; for a fifth of the time the two property-list targets
# also run on inputs past the reader's 1 MiB limit, in a corpus of their own. Each keeps its corpus
# in fuzz/corpus-work/<target> (seeded from the project's own seeds: the property-list ones written
# by make_fuzz_corpus, the others checked in under fuzz/seeds/<target>) and writes its findings and
# a log next to it.
set -eu
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work="$here/corpus-work"
seeds="$work/seeds"
mkdir -p "$work"
"$build/bin/make_fuzz_corpus" "$seeds"
long=$((seconds / 5 > 0 ? seconds / 5 : 1))

# run TARGET CORPUS MAX_LEN SECONDS SEEDS [DICTIONARY]: one bounded run in the background, logged as
# CORPUS.log.
pids=
run() {
    mkdir -p "$work/$2" "$work/$2-findings"
    (
        cd "$work/$2-findings"
        target=$1 corpus=$2 length=$3 time=$4 from=$5 dict=${6:-}
        set -- -max_len="$length" -max_total_time="$time" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
        [ -z "$dict" ] || set -- "$@" -dict="$here/$dict"
        "$build/bin/$target" "$work/$corpus" "$from" "$@" > "$work/$corpus.log" 2>&1
    ) &
    pids="$pids $!"
}
run fuzz_info_plist fuzz_info_plist 65536 "$seconds" "$seeds" plist.dict
run fuzz_bundle_entry fuzz_bundle_entry 32768 "$seconds" "$seeds" plist.dict
run fuzz_four_char_code fuzz_four_char_code 64 "$seconds" "$seeds"
run fuzz_vst3_moduleinfo fuzz_vst3_moduleinfo 65536 "$seconds" "$here/seeds/fuzz_vst3_moduleinfo" json.dict
run fuzz_lv2_turtle fuzz_lv2_turtle 65536 "$seconds" "$here/seeds/fuzz_lv2_turtle" turtle.dict
run fuzz_info_plist fuzz_info_plist-long 1200000 "$long" "$seeds" plist.dict
run fuzz_bundle_entry fuzz_bundle_entry-long 1200000 "$long" "$seeds" plist.dict

status=0
for p in $pids; do
    wait "$p" || status=1
done
for log in fuzz_info_plist fuzz_bundle_entry fuzz_four_char_code fuzz_vst3_moduleinfo fuzz_lv2_turtle \
    fuzz_info_plist-long fuzz_bundle_entry-long; do
    echo "== $log"
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|ERROR|SUMMARY' "$work/$log.log" | tail -4
done
exit $status
