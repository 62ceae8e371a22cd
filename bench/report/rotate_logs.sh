#!/usr/bin/env bash
# rotate_logs.sh FROM TO: copies every counter's log of FROM into TO the way a
# year of weekly rotation with the shipped logrotate file leaves it: the lines
# split in order into 52 parts, the newest the current log NAME.log, the one
# before NAME.log.1 (delaycompress keeps it plain), the older fifty
# NAME.log.2.gz (newest) to NAME.log.51.gz (oldest), compressed as logrotate
# compresses (gzip, default level). Two counters are done at a time.
set -euo pipefail
from=$1 to=$2
generations=52
mkdir -p "$to"
rotate_one() {
  local log=$1 to=$2 generations=$3 name part n
  name=$(basename "$log")
  split -n "l/$generations" -d -a 2 "$log" "$to/$name.part."
  for part in "$to/$name.part."*; do
    # Parts come oldest first (00); generation n is part generations-1-n.
    n=$((generations - 1 - 10#${part##*.}))
    case $n in
      0) mv "$part" "$to/$name" ;;
      1) mv "$part" "$to/$name.1" ;;
      *) mv "$part" "$to/$name.$n" && gzip "$to/$name.$n" ;;
    esac
  done
}
export -f rotate_one
printf '%s\0' "$from"/*.log | xargs -0 -P 2 -I{} bash -c 'rotate_one "$@"' _ {} "$to" "$generations"
