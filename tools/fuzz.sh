#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang) and runs each for SECONDS (default
# 600) on ONE core, from its seed corpus (made from the examples and sample packages) and the
# dictionary. Any finding (a crash, a leak, a sanitizer report, a timeout) stops with a
# non-zero status and leaves the input as fuzz-findings/<target>/crash-*. FXKIT_FUZZ_SEED
# fixes libFuzzer's random seed (CI does, so that a red run replays the same inputs here).
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_scenario fuzz_package fuzz_white_balance_data fuzz_render_chain fuzz_dispatch)
jobs=${FXKIT_FUZZ_JOBS:-4}
seed_arg=()
[ -n "${FXKIT_FUZZ_SEED:-}" ] && seed_arg=(-seed="$FXKIT_FUZZ_SEED")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"

work=build-fuzz/corpus
mkdir -p "$work" fuzz-findings
seed() {  # seed TARGET: fills build-fuzz/corpus/TARGET from the repository
  local dir="$work/$1"
  mkdir -p "$dir"
  case "$1" in
    fuzz_scenario)
      for f in examples/*.json; do
        # Package paths as the target's own folder lays them out.
        cp "$f" "$dir/$(basename "$f")"
      done ;;
    fuzz_package)
      for p in packages/*/; do
        local out="$dir/$(basename "$p")"
        cat "$p/package.json" > "$out"
        # Data files follow package.json, each "\0name\0content".
        (cd "$p" && find . -type f ! -name package.json | sed 's|^\./||') | while read -r rel; do
          printf '\0%s\0' "$rel" >> "$out"
          cat "$p/$rel" >> "$out"
        done
      done ;;
    fuzz_white_balance_data)
      find packages -name '*.json' ! -name package.json -exec cp {} "$dir/" \; ;;
    fuzz_render_chain)
      find packages -name renderChain.json | while read -r f; do
        cp "$f" "$dir/$(basename "$(dirname "$(dirname "$f")")").json"
      done ;;
    fuzz_dispatch)
      head -c 512 /dev/urandom > "$dir/random" ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  seed "$t"
  mkdir -p "fuzz-findings/$t"
  echo "== $t: $seconds s"
  # The run's own limits: a slow input (timeout) and a huge allocation are findings too.
  if ! "build-fuzz/fuzz/$t" "$work/$t" -dict=fuzz/fxkit.dict -max_total_time="$seconds" "${seed_arg[@]}" \
      -timeout=25 -rss_limit_mb=3072 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="fuzz-findings/$t/" 2>"fuzz-findings/$t/log.txt"; then
    echo "!! $t: a finding, see fuzz-findings/$t/ (log.txt and the crash input)"
    tail -40 "fuzz-findings/$t/log.txt"
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "fuzz-findings/$t/log.txt" | sed "s/^/   $t /" || true
done
exit $status
