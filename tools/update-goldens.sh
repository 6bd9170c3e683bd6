#!/usr/bin/env bash
# Rewrites every example's golden trace (examples/<name>.trace.jsonl) from the current build.
# Run it on purpose, after a change that is meant to alter traces, and review the diff.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${FXKIT:-./build/fxkit}
# Snapshot files go to a temporary folder, not into the checkout.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for s in examples/*.json; do
  "$bin" run --json --out "$shots" "$s" > "${s%.json}.trace.jsonl"
done
echo "rewrote $(ls examples/*.trace.jsonl | wc -l) golden traces"
