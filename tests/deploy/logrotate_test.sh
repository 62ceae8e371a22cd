# The installed logrotate file, forced by logrotate -f again and again while
# clients follow counted links through lighttpd and counter.cgi, first as
# shipped, then with dateext: every hit that was answered is in the current log
# or a rotated one, exactly once and whole, the new log belongs to the server's
# user, and counter-report's total and days are those of the answers, also
# with a generation cut short and a copy that is not a generation beside them.
source "$(dirname "$0")/lib.sh"
need curl curl
need logrotate logrotate
reset_server_data_root
start_lighttpd lighttpd/20-korvelin-cgi.conf

# The installed file as is when root runs it; otherwise for the user running the test.
sed -e "s/ www-data www-data$/ $SERVER_USER $SERVER_GROUP/" "$PREFIX/etc/logrotate.d/korvelin" \
  >"$WORK_DIR/logrotate.conf"
rotate() { logrotate -f -s "$WORK_DIR/logrotate.state" "$WORK_DIR/logrotate.conf"; }

# client PHASE N: hits with the referer http://ref.example/PHASE/N/<hit> until
# the file stop.PHASE appears; writes "DATE REFERER" of the answered ones to
# answered.PHASE.N, the date the answer came (YYYY-MM-DD), counted apart from
# the logs, and the number of requests sent to sent.PHASE.N.
client() {
  local hit=0 status
  while [ ! -e "$WORK_DIR/stop.$1" ]; do
    hit=$((hit + 1))
    status=$(curl -s -o /dev/null --max-time 10 -w '%{http_code}' -e "http://ref.example/$1/$2/$hit" \
      "$URL/cgi-bin/counter.cgi?http://target.example/+rotated") || true
    [ "$status" = 302 ] && echo "$(date +%F) http://ref.example/$1/$2/$hit"
  done >"$WORK_DIR/answered.$1.$2"
  echo "$hit" >"$WORK_DIR/sent.$1.$2"
}
# under_load PHASE CLIENTS ROTATIONS PAUSE: CLIENTS clients follow links while
# the logs are rotated ROTATIONS times, PAUSE seconds apart (fewer rotations than
# the file keeps logs, so that none is deleted), and once more after they stop.
under_load() {
  local clients=() n
  for n in $(seq "$2"); do
    client "$1" "$n" &
    clients+=($!)
  done
  for n in $(seq "$3"); do
    sleep "$4"
    rotate || check "$1: logrotate's status" 0 "$?"
  done
  touch "$WORK_DIR/stop.$1"
  wait "${clients[@]}"
  sleep "$4"
  rotate || check "$1: logrotate's status" 0 "$?"
}

# The shipped file: numbered generations, the older ones compressed.
under_load numbered 8 12 0.3
log=${DATA_ROOT}counters/rotated.log
check "last week's log kept uncompressed" yes "$([ -f "$log.1" ] && echo yes || echo no)"
check "older logs compressed" yes "$(ls "$log".*.gz >/dev/null 2>&1 && echo yes || echo no)"
# Then the same file with dateext, as a site may set it: generations named by the
# moment of rotation, beside the numbered ones.
sed -i -e 's/^\tweekly$/&\n\tdateext\n\tdateformat -%Y%m%d%H%M%S/' "$WORK_DIR/logrotate.conf"
under_load dated 4 4 1.1
check "dated generations" yes "$(ls "$log"-[0-9]*.gz >/dev/null 2>&1 && echo yes || echo no)"
check "the new log's owner" "$SERVER_USER:$SERVER_GROUP" "$(stat -c %U:%G "$log")"

cut -d ' ' -f 2 "$WORK_DIR"/answered.* | sort >"$WORK_DIR/answered"
answered=$(wc -l <"$WORK_DIR/answered")
check "hits answered of those sent" "$(awk '{ n += $1 } END { print n }' "$WORK_DIR"/sent.*)" "$answered"
lines=$(zcat -f "$log"*)
check "malformed hit lines" "" \
  "$(grep -v -E "^${HIT_HEAD}A:127\.0\.0\.1 +H:\(null\) +IP:\(null\) +FROM:http://ref\.example/[a-z]+/[1-8]/[0-9]+$" <<<"$lines")"
logged=$(sed 's/.*FROM://' <<<"$lines" | sort)
check "answered hits missing from the logs" "" "$(comm -23 "$WORK_DIR/answered" <(uniq <<<"$logged"))"
check "hits logged more than once" "" "$(uniq -d <<<"$logged")"

# The report reads every generation: its total is every answered hit, and its
# days are the days the answers came.
report="$PREFIX/bin/counter-report"
total() { "$report" --csv "${DATA_ROOT}counters" 2>"$WORK_DIR/report.err" | awk -F, '$1 == "rotated" { print $2 }'; }
check "the report's total" "$answered" "$(total)"
check "the report's days" "$(cut -d ' ' -f 1 "$WORK_DIR"/answered.* | sort | uniq -c | awk '{ print $2 "," $1 }')" \
  "$("$report" --csv --counter rotated "${DATA_ROOT}counters" | awk -F, 'NR > 1 && $3 > 0 { print $2 "," $3 }')"

# A generation cut short gives the lines before the cut, and is named; a copy
# that is not a generation is not read.
cp "$log.1" "$log.1.swp"
damaged=$(ls -S "$log".*.gz "$log"-*.gz | head -n 1)
before=$(zcat "$damaged" | wc -l)
truncate -s $(($(stat -c %s "$damaged") / 2)) "$damaged"
kept=$(zcat "$damaged" 2>/dev/null | wc -l || true)
echo "cut $damaged: $before lines, $kept readable"
check "the report's total with a generation cut short" "$((answered - before + kept))" "$(total)"
check "the damaged generation named" yes "$(grep -qF "$(basename "$damaged")" "$WORK_DIR/report.err" && echo yes || echo no)"
finish_deploy
