# Checks shared by the server modules' tests (sourced after lib.sh): the module
# served at URL/cgi-bin/counter.cgi must answer and log exactly as counter.cgi,
# keep every hit whole under load, and lose or double no hit while logrotate
# moves its logs.

# logs_replaced: called after the checks replace the data root under a running
# server, before its next request. A module keeps its hit logs open and looks at
# their names again once a second, so by default this waits a little longer; a test
# whose server can be told at once (nginx's reopen signal) defines its own.
logs_replaced() { sleep 1.1; }

# The queries of the equivalence table, each with the Referer and X-Forwarded-For
# it is sent with ("-": none) and what the data root holds first: torn (the
# log of counter torn ends in the middle of a line), dir (the log of counter dir
# is a directory) or nothing.
equivalence_cases() {
  local long_target=http://t.example/$(printf 'x%.0s' $(seq 1100))
  local long_referer=http://ref.example/$(printf 'r%.0s' $(seq 5000))
  local query
  printf '%s|-|-|-\n' "" "+" "no-plus-sign" "+news" "http://t.example/+" \
    "${long_target:0:1000}" "${long_target:0:995}+news" "${long_target:0:1001}+news" \
    "http://t.example/+$(printf 'n%.0s' $(seq 60))" "http://t.example/+../escape" \
    "http://t.example/+a/b" "/index.html+news" "http://t.example/%D0%B0?q=1&r=%2B+news+more"
  for query in "http://t.example/+news"; do
    printf '%s|%s|%s|-\n' "$query" "$long_referer" "203.0.113.9, 198.51.100.1"
    printf '%s|http://ref.example/a b|-|-\n' "$query"
  done
  printf '%s|-|-|%s\n' "http://t.example/+torn" torn "http://t.example/+dir" dir
}

# module_answer URL QUERY REFERER FORWARDED: the module's status and Location.
module_answer() {
  local args=(-sS --globoff --max-time 10 -o /dev/null -D -) headers
  [ "$3" != - ] && args+=(-H "Referer: $3")
  [ "$4" != - ] && args+=(-H "X-Forwarded-For: $4")
  headers=$(curl "${args[@]}" "$1/cgi-bin/counter.cgi${2:+?$2}") || headers=
  printf '%s %s' "$(sed -n '1s/^HTTP\/[0-9.]* \([0-9]*\).*/\1/p' <<<"$headers")" \
    "$(sed -n 's/^Location: \(.*\)\r$/\1/p' <<<"$headers")"
}

# cgi_answer QUERY REFERER FORWARDED: counter.cgi's, run as the server runs it for
# that request, and the status the server makes of its Location.
cgi_answer() {
  local environment=(QUERY_STRING="$1" REMOTE_ADDR=127.0.0.1 SCRIPT_NAME=/cgi-bin/counter.cgi)
  [ "$2" != - ] && environment+=(HTTP_REFERER="$2")
  [ "$3" != - ] && environment+=(HTTP_X_FORWARDED_FOR="$3")
  printf '302 %s' "$(env -i "${environment[@]}" "$COUNTER" | sed -n 's/^Location: //p')"
}

# data_root_state: every hit log and journal with its bytes, the stamps of hit lines
# (also of a line glued onto a torn one) and of journal entries masked.
data_root_state() {
  local file
  for file in "${DATA_ROOT}counters/"* "${DATA_ROOT}allerror/"*; do
    [ -e "$file" ] || continue
    echo "== ${file#"$DATA_ROOT"}"
    [ -f "$file" ] || continue
    sed -E -e "s/$HIT_HEAD/<time> /g" \
      -e 's/^[0-9]{2}\.[0-9]{2}\.[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}$/<stamp>/' "$file"
  done
}

# prepare_data_root FIXTURE: an empty data root the server's user writes, and the fixture.
prepare_data_root() {
  reset_server_data_root
  case $1 in
    torn) printf 'Date: 10.12.2026 Time: 12:00:00 A:1.2.3.4   rrrr' >"${DATA_ROOT}counters/torn.log" ;;
    dir) mkdir "${DATA_ROOT}counters/dir.log" ;;
  esac
  chown -R "$SERVER_USER:$SERVER_GROUP" "${DATA_ROOT}counters"
}

# check_module_equivalence URL: each case of the table answered by the module and by
# counter.cgi from the same data root: the same status and Location, and the same
# hit logs and journals, stamps aside.
check_module_equivalence() {
  local query referer forwarded fixture module cgi module_state what
  while IFS='|' read -r query referer forwarded fixture; do
    what="query '${query:0:40}' (${#query} bytes), referer ${#referer} bytes, forwarded '$forwarded', $fixture"
    prepare_data_root "$fixture"
    logs_replaced
    module=$(module_answer "$1" "$query" "$referer" "$forwarded")
    module_state=$(data_root_state)
    prepare_data_root "$fixture"
    cgi=$(cgi_answer "$query" "$referer" "$forwarded")
    check "answer to $what" "$cgi" "$module"
    check "hit logs and journals after $what" "$(data_root_state)" "$module_state"
  done < <(equivalence_cases)
}

# whole_hit_lines FILE...: how many lines of the files (gzip-compressed ones read
# through zcat) are whole hit lines of the local client without a referer, and how
# many lines they hold in all, as "WHOLE ALL".
whole_hit_lines() {
  local whole='^Date: [0-9]{2}\.[0-9]{2}\.[0-9]{4} Time: [0-9]{2}:[0-9]{2}:[0-9]{2} A:127\.0\.0\.1 +H:\(null\) +IP:\(null\) +FROM:\(null\)$'
  local text
  text=$(for file in "$@"; do case $file in *.gz) zcat "$file" ;; *) cat "$file" ;; esac; done)
  printf '%s %s' "$(grep -c -E "$whole" <<<"$text")" "$(grep -c '' <<<"$text")"
}

# load CLIENTS AB_OPTION... URL: CLIENTS clients at once, each an ab sending its
# requests one after another over a kept-alive connection; prints how many were
# answered with a redirect.
load() {
  local clients=$1 client answered=0 out=$WORK_DIR/logs/ab redirects
  shift
  for ((client = 0; client < clients; client++)); do
    ab -k -c 1 "$@" >"$out.$client" 2>&1 &
  done
  wait
  for ((client = 0; client < clients; client++)); do
    redirects=$(sed -n 's/^Non-2xx responses: *//p' "$out.$client")
    answered=$((answered + ${redirects:-0}))
  done
  echo "$answered"
}

# check_module_load URL: 8 clients x 2,500 requests leave exactly 20,000 whole lines.
check_module_load() {
  need ab apache2-utils
  prepare_data_root none
  logs_replaced
  check "requests answered with a redirect under load" 20000 \
    "$(load 8 -n 2500 "$1/cgi-bin/counter.cgi?http://t.example/+load")"
  check "whole lines and all lines in the log after the load" "20000 20000" \
    "$(whole_hit_lines "${DATA_ROOT}counters/load.log")"
}

# client URL STOP_FILE ANSWERS: one client sending requests to URL, a hundred at a time
# over one kept-alive connection, until STOP_FILE exists; each answer's status is
# appended to ANSWERS as it arrives, so a request is counted exactly when answered.
client() {
  local requests=()
  for _ in $(seq 100); do requests+=(-o /dev/null "$1"); done
  while [ ! -e "$2" ]; do
    curl -s --globoff -w '%{http_code}\n' "${requests[@]}" >>"$3"
  done
}

# check_module_rotation URL LOGROTATE_CONF STATE_FILE: logrotate forced through four
# cycles, 1.5 seconds apart, while 4 clients send requests: every answered hit is a
# whole line in exactly one generation of the log.
check_module_rotation() {
  need logrotate logrotate
  prepare_data_root none
  logs_replaced
  local stop=$WORK_DIR/logs/stop answers=$WORK_DIR/logs/answers cycle pids=() answered
  rm -f "$stop" "$answers"*
  for cycle in 1 2 3 4; do
    client "$1/cgi-bin/counter.cgi?http://t.example/+rotated" "$stop" "$answers.$cycle" &
    pids+=($!)
  done
  for cycle in 1 2 3 4; do
    sleep 1.5
    logrotate -f -s "$3" "$2" || echo "FAILED: logrotate cycle $cycle"
  done
  touch "$stop"
  wait "${pids[@]}"
  answered=$(cat "$answers".* | grep -c '^302$')
  check "generations logrotate made" "rotated.log.1 rotated.log.2.gz rotated.log.3.gz rotated.log.4.gz" \
    "$(cd "${DATA_ROOT}counters" && ls rotated.log.* | sort -V | xargs)"
  check "answered hits, and whole lines and all lines across the generations" \
    "$answered $answered $answered" "$answered $(whole_hit_lines "${DATA_ROOT}counters/rotated.log"*)"
  check "answers other than redirects" "" "$(cat "$answers".* | grep -v '^302$' | sort | uniq -c)"
}
