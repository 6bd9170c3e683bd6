#!/usr/bin/env bash
# Rewrites the module catalog in docs/packages.md (between its two marker lines) from
# `fxkit modules --markdown` of the current build (./build/fxkit, or $FXKIT).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${FXKIT:-./build/fxkit}
doc=docs/packages.md
begin='<!-- fxkit modules --markdown: begin -->'
end='<!-- fxkit modules --markdown: end -->'
grep -qxF "$begin" "$doc" && grep -qxF "$end" "$doc" || { echo "$doc lacks the catalog markers" >&2; exit 1; }
table=$(mktemp)
trap 'rm -f "$table"' EXIT
"$bin" modules --markdown > "$table"
awk -v begin="$begin" -v end="$end" -v table="$table" '
  $0 == begin { print; while ((getline line < table) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }
' "$doc" > "$doc.new"
mv "$doc.new" "$doc"
echo "rewrote the module catalog in $doc"
