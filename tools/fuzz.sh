#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang) and runs each for SECONDS (default
# 600) on ONE core, from its corpus (build-fuzz/corpus/TARGET: seeds made from the examples
# and sample packages, and what earlier runs found), the seeds kept in fuzz/corpus/TARGET and
# the dictionary. Any finding (a crash, a leak, a sanitizer report, a timeout) stops with a
# non-zero status and leaves the input as fuzz-findings/<target>/crash-*. FXKIT_FUZZ_SEED
# fixes libFuzzer's random seed (CI does, so that a red run replays the same inputs here).
#   tools/fuzz.sh [SECONDS] [TARGET...]
# --coverage builds the targets with source-based coverage (the fuzz-coverage preset), runs
# each once over the same corpus and prints the line coverage of every file of src/, of all
# src/ and of the files that read outside input (llvm-cov, llvm-profdata):
#   tools/fuzz.sh --coverage [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
coverage=0
if [ "${1:-}" = "--coverage" ]; then
  coverage=1
  shift
else
  seconds=${1:-600}
  shift || true
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_scenario fuzz_package fuzz_white_balance_data
  fuzz_render_chain fuzz_dispatch fuzz_png fuzz_trace fuzz_describe fuzz_debug_command
  fuzz_http_request)
jobs=${FXKIT_FUZZ_JOBS:-4}
seed_arg=()
[ -n "${FXKIT_FUZZ_SEED:-}" ] && seed_arg=(-seed="$FXKIT_FUZZ_SEED")

work=build-fuzz/corpus
# The JSON of FILE with its sizes cut to what the targets build and run (they only load larger
# ones), and a scenario given a small input: seeds that run, not only load.
small() {
  python3 - "$1" <<'EOF'
import json, sys
def cut(j):
    if isinstance(j, dict):
        for k, v in j.items():
            number = isinstance(v, (int, float)) and not isinstance(v, bool)
            if k in ("width", "height", "baseResolution") and number and v > 96: j[k] = 16
            elif k == "strokeSize" and number and v > 1: j[k] = 0.5
            elif k == "frames" and number and v > 8: j[k] = 8
            else: cut(v)
    elif isinstance(j, list):
        for v in j: cut(v)
    return j
j = json.load(open(sys.argv[1]))
if isinstance(j, dict) and "steps" in j: j.setdefault("input", {"width": 16, "height": 16})
print(json.dumps(cut(j)))
EOF
}
seed() {  # seed TARGET: fills build-fuzz/corpus/TARGET from the repository
  local dir="$work/$1"
  mkdir -p "$dir"
  case "$1" in
    fuzz_scenario)
      for f in examples/*.json; do
        # Package paths as the target's own folder lays them out.
        cp "$f" "$dir/$(basename "$f")"
        small "$f" > "$dir/small-$(basename "$f")"
      done ;;
    fuzz_package | fuzz_describe)
      for p in packages/*/; do
        local out="$dir/$(basename "$p")"
        cat "$p/package.json" > "$out"
        small "$p/package.json" > "$out-small"
        # Data files follow package.json, each "\0name\0content" (the target adds the PNGs).
        (cd "$p" && find . -type f ! -name package.json ! -name '*.png' | sed 's|^\./||') | while read -r rel; do
          for o in "$out" "$out-small"; do
            printf '\0%s\0' "$rel" >> "$o"
            cat "$p/$rel" >> "$o"
          done
        done
      done ;;
    fuzz_white_balance_data)
      find packages -name '*.json' ! -name package.json -exec cp {} "$dir/" \; ;;
    fuzz_render_chain)
      find packages -name renderChain.json | while read -r f; do
        local name
        name=$(basename "$(dirname "$(dirname "$f")")")
        cp "$f" "$dir/$name.json"
        small "$f" > "$dir/small-$name.json"
      done ;;
    fuzz_dispatch)
      head -c 512 /dev/urandom > "$dir/random" ;;
    fuzz_png)
      find packages examples -name '*.png' | while read -r f; do
        cp "$f" "$dir/$(echo "$f" | tr / -)"
      done ;;
    fuzz_debug_command)
      # The first byte picks the package; a few commands of each kind follow, a line each.
      for b in 0 7 19 33; do
        { printf "\\$(printf '%03o' $b)"
          printf '%s\n' '{"cmd":"pause","hook":"onUpdate"}' '{"cmd":"get","entity":"SeekModeScript"}' \
            '{"cmd":"set","entity":"SeekModeScript","field":"curTime","value":1e300}' \
            '{"cmd":"set","entity":"SeekModeScript","field":"curTime","value":{"$vec2":[1,2]}}' '{"cmd":"step"}'
        } > "$dir/commands-$b"
      done ;;
    fuzz_trace)
      # Each golden trace, and two of them as the two sides of a diff.
      cp examples/*.trace.jsonl "$dir/"
      { cat examples/contrast-v1.trace.jsonl; printf '\0'; cat examples/sharpen.trace.jsonl; } \
        > "$dir/contrast-v1-sharpen" ;;
  esac
}
# The corpus folders of TARGET: the one runs add to first, then the kept seeds (describe reads
# the package target's).
corpora() {
  echo "$work/$1"
  local kept="fuzz/corpus/${1/fuzz_describe/fuzz_package}"
  [ -d "$kept" ] && echo "$kept"
  return 0
}

if [ $coverage -eq 1 ]; then
  cmake --preset fuzz-coverage >/dev/null
  cmake --build --preset fuzz-coverage -j"$jobs" --target "${targets[@]}"
  profiles=build-coverage/profiles
  rm -rf "$profiles"
  mkdir -p "$profiles"
  objects=()
  for t in "${targets[@]}"; do
    seed "$t"
    echo "== $t: $(find $(corpora "$t") -type f | wc -l) inputs"
    # -runs=0: each input of the corpus once, then stop.
    mapfile -t dirs < <(corpora "$t")
    LLVM_PROFILE_FILE="$profiles/$t.profraw" "build-coverage/fuzz/$t" -runs=0 -max_len=65536 \
      -timeout=25 -rss_limit_mb=3072 "${dirs[@]}" >"$profiles/$t.log" 2>&1 ||
      { echo "!! $t stopped on an input (see $profiles/$t.log)"; tail -20 "$profiles/$t.log"; }
    objects+=(-object "build-coverage/fuzz/$t")
  done
  llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
  llvm-cov export -summary-only -instr-profile="$profiles/all.profdata" "${objects[@]:1}" \
    > "$profiles/summary.json"
  python3 - "$profiles/summary.json" "$PWD" <<'EOF'
import fnmatch, json, sys
# The files that read outside input: JSON, description files, scenarios, packages (and the
# legacy format), PNGs, the traces that `diff` and `--expect` compare, the studio's requests.
READERS = ["src/foundation/json_*", "src/foundation/description_file.*", "src/host/scenario*",
           "src/host/package*", "src/host/legacy_package.cpp", "src/engine/assets/png_file.*",
           "src/host/trace_diff.*", "src/host/trace_expect.*", "src/host/studio/http_request.*"]
root = sys.argv[2].rstrip("/") + "/"
files = []
for f in json.load(open(sys.argv[1]))["data"][0]["files"]:
    name = f["filename"]
    if name.startswith(root + "src/"):
        lines = f["summary"]["lines"]
        files.append((name[len(root):], lines["covered"], lines["count"]))
def line(label, covered, count):
    pct = 100.0 * covered / count if count else 100.0
    print(f"{pct:6.1f} %  {covered:6d} / {count:<6d} {label}")
print("line coverage   covered / lines  file")
for name, covered, count in sorted(files):
    line(name, covered, count)
readers = [f for f in files if any(fnmatch.fnmatch(f[0], p) for p in READERS)]
line("src/ in all", sum(f[1] for f in files), sum(f[2] for f in files))
line("the readers (" + ", ".join(READERS) + ")", sum(f[1] for f in readers), sum(f[2] for f in readers))
EOF
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"
mkdir -p fuzz-findings
status=0
for t in "${targets[@]}"; do
  seed "$t"
  mkdir -p "fuzz-findings/$t"
  mapfile -t dirs < <(corpora "$t")
  echo "== $t: $seconds s"
  # The run's own limits: a slow input (timeout) and a huge allocation are findings too.
  if ! "build-fuzz/fuzz/$t" "${dirs[@]}" -dict=fuzz/fxkit.dict -max_total_time="$seconds" "${seed_arg[@]}" \
      -timeout=25 -rss_limit_mb=3072 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="fuzz-findings/$t/" 2>"fuzz-findings/$t/log.txt"; then
    echo "!! $t: a finding, see fuzz-findings/$t/ (log.txt and the crash input)"
    tail -40 "fuzz-findings/$t/log.txt"
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "fuzz-findings/$t/log.txt" | sed "s/^/   $t /" || true
done
exit $status
