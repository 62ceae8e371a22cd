#!/usr/bin/env bash
# zcat_gawk.sh DIR AWK_SCRIPT: the baseline over rotated logs: for each counter
# of DIR, zcat of its generations, oldest first, then its current log, piped
# into the gawk script told the counter's name.
set -euo pipefail
dir=$1 script=$2
for log in "$dir"/*.log; do
  name=$(basename "$log" .log)
  files=()
  for n in $(seq 51 -1 2); do files+=("$log.$n.gz"); done
  files+=("$log.1" "$log")
  zcat -f "${files[@]}" | LC_ALL=C gawk -v counter="$name" -f "$script"
done
