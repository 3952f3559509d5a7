#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each for SECONDS
# (default 25) from its checked-in seeds. A target that crashes leaves its input in
# build-fuzz/fuzz-out/<target>/ and the script exits non-zero. Longer runs:
#   scripts/fuzz.sh 3600            # an hour each
#   scripts/fuzz.sh 600 host_message  # one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
shift || true
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DARENA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DARENA_LTO=OFF -DARENA_WERROR=OFF >/dev/null  # the gcc builds hold the warnings; clang's own differ
cmake --build "$build" --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then mapfile -t targets < "$build/fuzz_targets.txt"; fi

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
failed=0
for t in "${targets[@]}"; do
  out="$build/fuzz-out/$t"
  rm -rf "$out" && mkdir -p "$out/corpus"
  log="$out/fuzz.log"
  # The new inputs go to the work folder; the checked-in seeds are only read.
  if "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $t: ${runs:-?} runs in ${seconds}s, no crash"
  else
    echo "fuzz: $t: FAILED, see $log and the crash input in $out/"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
