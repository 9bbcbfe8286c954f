#!/usr/bin/env bash
# Longer fuzz runs: every target (or those named) for SECONDS each, in parallel, growing a
# scratch corpus beside the build. Crashes land in fuzz/findings/<target>-crash-<hash>.
#   fuzz/run_long.sh [SECONDS] [TARGET...]     (default 600 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(atlas_plist bmfont skeleton script utf8 store_file)
build=${BUILD_DIR:-build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DBUZZKIN_BUILD_FUZZ=ON -DBUZZKIN_BUILD_BENCH=OFF -DBUZZKIN_BUILD_JNI=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
pids=()
for t in "${targets[@]}"; do
    scratch="$build/fuzz/corpus-long/$t"
    mkdir -p "$scratch"
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="fuzz/findings/$t-" "$scratch" "fuzz/corpus/$t" \
        >"$build/fuzz/$t-long.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${targets[$i]}: clean ($(grep -h 'number_of_executed_units' "$build/fuzz/${targets[$i]}-long.log" | awk '{print $2}') inputs)"
    else
        echo "${targets[$i]}: FOUND a problem, see $build/fuzz/${targets[$i]}-long.log and fuzz/findings/"
        status=1
    fi
done
exit $status
