#!/bin/sh
# Runs every fuzz target for a bounded time: run.sh BUILD_FOLDER SECONDS. Targets run side by side;
# each keeps its corpus in fuzz/corpus-work/<target> (seeded from the project's own seeds) and
# writes its findings and a log next to it.
set -eu
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work="$here/corpus-work"
seeds="$work/seeds"
mkdir -p "$work"
"$build/bin/make_fuzz_corpus" "$seeds"

pids=
for target in fuzz_info_plist fuzz_bundle_entry fuzz_four_char_code; do
    mkdir -p "$work/$target" "$work/$target-findings"
    (
        cd "$work/$target-findings"
        "$build/bin/$target" "$work/$target" "$seeds" -max_total_time="$seconds" -max_len=4194304 \
            -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 > "$work/$target.log" 2>&1
    ) &
    pids="$pids $!"
done
status=0
for p in $pids; do
    wait "$p" || status=1
done
for target in fuzz_info_plist fuzz_bundle_entry fuzz_four_char_code; do
    echo "== $target"
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb|cov:|ERROR|SUMMARY' "$work/$target.log" | tail -4
done
exit $status
