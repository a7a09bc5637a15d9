#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz (or $CHILLY_FUZZ_BUILD) and runs
# each one on a copy of its seed corpus, all at once.
# Usage: tests/fuzz/run.sh [SECONDS per target, default 60].
# Prints the executions per target; a crash, sanitizer report, leak or hang (over 10 s on
# one input) fails the run and leaves the reproducer in <build>/findings/<target>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
build="${CHILLY_FUZZ_BUILD:-$root/build/fuzz}"
if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "fuzz: clang or its libFuzzer runtime is missing; skipped"
  exit 0
fi
# clang 14 with ASan cannot put debug sections in coroutines at -g, so line tables only.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE= -DCHILLY_FUZZ=ON -DCHILLY_TESTS=OFF \
  -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" >/dev/null
targets=(CatalogueFuzz SceneFuzz SettingsFuzz ImageFuzz StoreFuzz)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
pids=()
for t in "${targets[@]}"; do
  corpus_name="$(echo "${t%Fuzz}" | tr '[:upper:]' '[:lower:]')"
  work="$build/corpus/$t" findings="$build/findings/$t"
  rm -rf "$findings" && mkdir -p "$work" "$findings"
  (cd "$findings" && "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
     -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/tests/fuzz/corpus/$corpus_name" \
     >"$build/$t.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  execs="$(grep -m1 'stat::number_of_executed_units' "$build/$t.log" | awk '{print $2}')"
  echo "fuzz: $t ${seconds}s ${execs:-?} executions: $result"
  [ "$result" = ok ] || { tail -n 40 "$build/$t.log"; ls "$build/findings/$t"; }
done
exit $status
