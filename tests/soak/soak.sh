#!/usr/bin/env bash
# Long play: whole autoplay visits in one headless process.
#   tests/soak/soak.sh leak [VISITS=500] [BUILD=build/asan]      LeakSanitizer build: exits non-zero on a leak
#                                                                or any sanitizer report
#   tests/soak/soak.sh memory [VISITS=2000] [BUILD=build/release] optimised build: resident memory at visit 100
#                                                                and at the last visit; fails above 5% growth
# The binary is built by the caller (scripts/test.sh builds build/asan; scripts/play.sh build/release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mode="${1:-leak}"
case "$mode" in
  leak) visits="${2:-500}"; build="${3:-$root/build/asan}" ;;
  memory) visits="${2:-2000}"; build="${3:-$root/build/release}" ;;
  *) echo "usage: $0 leak|memory [VISITS] [BUILD_DIR]" >&2; exit 2 ;;
esac
bin="$build/chillyrolls"
[ -x "$bin" ] || { echo "soak: no $bin (build it first)" >&2; exit 2; }
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$(date +%s)
# Read the visit lines as they come and sample the process's resident memory at each.
coproc GAME { exec "$bin" --headless --autoplay "$visits" --seed 7 --content "$root/content" 2>&1; }
pid=$GAME_PID
exec {out}<&"${GAME[0]}"  # bash drops GAME once the game ends; keep our own copy of its output
rss_at_100="" rss_last="" done_visits=0
while IFS= read -r line <&"$out"; do
  printf '%s\n' "$line" >>"$log"
  # A visit ends with its "next" (or, for the last, "home") phase line, written as it happens.
  if [[ "$line" =~ ^visit\ ([0-9]+)\ +(next|home)\  ]]; then
    done_visits="${BASH_REMATCH[1]}"
    rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)"
    [ -n "$rss" ] || continue
    [ "$done_visits" -eq 100 ] && rss_at_100="$rss"
    rss_last="$rss"
    if (( done_visits % 100 == 0 )); then echo "soak: visit $done_visits, resident ${rss} KiB"; fi
  fi
done
status=0
wait "$pid" || status=$?
echo "soak: $mode, $done_visits of $visits visits in $(( $(date +%s) - start )) s, exit $status"
if [ "$status" -ne 0 ] || [ "$done_visits" -ne "$visits" ]; then
  grep -E "ERROR|SUMMARY|runtime error|did not|chillyrolls:" "$log" | head -n 40 || tail -n 40 "$log"
  exit 1
fi
if [ "$mode" = memory ] && [ -n "$rss_at_100" ] && [ -n "$rss_last" ]; then
  growth=$(awk -v a="$rss_at_100" -v b="$rss_last" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
  echo "soak: resident memory ${rss_at_100} KiB at visit 100, ${rss_last} KiB at visit $done_visits (${growth}%)"
  awk -v g="$growth" 'BEGIN { exit !(g < 5) }' || { echo "soak: memory grew ${growth}%, over 5%"; exit 1; }
fi
