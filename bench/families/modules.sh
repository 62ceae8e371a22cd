#!/usr/bin/env bash
# Served throughput of the counter inside the web server: requests per second of
#   nginx (2 workers)   the server's own `return 302` with its access log, the
#                       korvelin module, and counter.fcgi --processes 2 behind
#                       fastcgi_pass
#   Apache (event MPM)  the server's own `Redirect` with CustomLog, mod_korvelin,
#                       and counter.fcgi under mod_fcgid
# every configuration writing its access log, a line per request. wrk -t2 -c16 for
# a fixed short time per run (MODULES_SECONDS, 5 by default), the configurations
# in alternating order over 3 rounds, medians compared. Every request answered for
# the counter must have left one whole hit line, and none may fail.
# A family of scripts/bench (see lib.sh); alone, after scripts/bench has built:
#   BENCH_BUILD=build/bench CHECKOUT=$PWD bash bench/families/modules.sh
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$CHECKOUT/web/site.sh"
seconds=${MODULES_SECONDS:-5}
rounds=3
connections=16

nginx_module=$BENCH_BUILD/korvelin/modules/nginx/nginx/objs/ngx_http_korvelin_module.so
apache_module=$BENCH_BUILD/korvelin/modules/apache/mod_korvelin.so
counter_fcgi=$BENCH_BUILD/korvelin/counter.fcgi
for file in "$nginx_module" "$apache_module" "$counter_fcgi"; do
  [ -e "$file" ] || { fail "modules benchmark: $file was not built (nginx-dev, apache2-dev, libfcgi-dev)"; bench_finish; }
done
[ -e /usr/lib/apache2/modules/mod_fcgid.so ] ||
  { fail "modules benchmark: mod_fcgid is missing (libapache2-mod-fcgid)"; bench_finish; }
[ "$(id -u)" -eq 0 ] || { fail "modules benchmark: Apache's workers need root to start as www-data"; bench_finish; }
data_root=$BENCH_RUN/counter/
hit_log=${data_root}counters/bench.log
referer=$BENCH_REFERER
whole_line="^Date: [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} Time: [0-9]{2}:[0-9]{2}:[0-9]{2} A:127\\.0\\.0\\.1 {7}H:\\(null\\) {10}IP:\\(null\\) {10}FROM:$(sed 's/[.?]/\\&/g' <<<"$referer")\$"
work=$BENCH_BUILD/modules
rm -rf "$work"
mkdir -p "$work"
export SITE_NGINX_WORKERS=2

# The address each configuration answers at: the server's own redirect, or a counted link.
declare -A paths=(
  [nginx/redirect]=/redirect [nginx/module]="/counted?$BENCH_QUERY"
  [nginx/counter.fcgi]="/cgi-bin/counter.cgi?$BENCH_QUERY"
  [apache/redirect]=/redirect [apache/module]="/counted?$BENCH_QUERY"
  [apache/counter.fcgi]="/cgi-bin/counter.cgi?$BENCH_QUERY"
)

# start_nginx NAME DIR PORT: nginx with the configuration NAME.
start_nginx() {
  local name=$1 dir=$2 port=$3
  case $name in
    redirect) site_start nginx "$dir" "$port" "" "$data_root" \
                'location = /redirect { return 302 http://example.com/; }' ;;
    module) SITE_NGINX_MAIN="load_module $nginx_module;" site_start nginx "$dir" "$port" "" \
              "$data_root" 'location = /counted { korvelin_counter; }' ;;
    counter.fcgi) SITE_PROGRAM_ARGS="--processes 2" site_start nginx "$dir" "$port" \
                    "$counter_fcgi" "$data_root" ;;
  esac
}

# start_apache NAME DIR PORT: Apache with the event MPM, its workers as www-data, and
# the configuration NAME.
APACHE_PID=
start_apache() {
  local name=$1 dir=$2 port=$3 module
  mkdir -p "$dir/logs" "$dir/run" "$dir/htdocs"
  echo korvelin >"$dir/htdocs/index.html"
  chown www-data:www-data "$dir/run"
  {
    printf '%s\n' "ServerRoot /etc/apache2" "ServerName 127.0.0.1" "Listen 127.0.0.1:$port" \
      "PidFile $dir/run/apache2.pid" "DefaultRuntimeDir $dir/run" "ErrorLog $dir/logs/error.log" \
      "User www-data" "Group www-data" "DocumentRoot $dir/htdocs" \
      "<Directory $dir/htdocs>" "Require all granted" "</Directory>" \
      'LogFormat "%h %l %u %t \"%r\" %>s %b" common' "CustomLog $dir/logs/access.log common"
    for module in mpm_event authz_core alias fcgid; do
      echo "LoadModule ${module}_module /usr/lib/apache2/modules/mod_$module.so"
    done
    case $name in
      redirect) echo "Redirect 302 /redirect http://example.com/" ;;
      module) printf '%s\n' "LoadModule korvelin_module $apache_module" "KorvelinCounter /counted" ;;
      counter.fcgi)
        printf '%s\n' "FcgidIPCDir $dir/run/fcgid" "FcgidProcessTableFile $dir/run/fcgid_shm" \
          "Alias /cgi-bin/counter.cgi $counter_fcgi" "<Directory $(dirname "$counter_fcgi")>" \
          '<Files "counter.fcgi">' "SetHandler fcgid-script" "Options +ExecCGI" \
          "Require all granted" "</Files>" "</Directory>" ;;
    esac
  } >"$dir/apache2.conf"
  apache2 -f "$dir/apache2.conf" -DFOREGROUND </dev/null >"$dir/logs/stderr.log" 2>&1 &
  APACHE_PID=$!
  local tick
  for tick in $(seq 100); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/index.html")" = 200 ] && return 0
    kill -0 "$APACHE_PID" 2>/dev/null || break
    sleep 0.1
  done
  stop_apache
  return 1
}
stop_apache() {
  [ -n "$APACHE_PID" ] || return 0
  kill "$APACHE_PID" 2>/dev/null || true
  wait "$APACHE_PID" 2>/dev/null || true
  APACHE_PID=
}
trap 'site_stop; stop_apache' EXIT

declare -A rates=() problems=()
# measure SERVER NAME ROUND: one wrk run; records the rate and the problems.
measure() {
  local server=$1 name=$2 round=$3
  local key=$server/$name dir=$work/$server-$name port=$((20000 + RANDOM % 20000))
  rm -rf "$data_root" "$dir"
  mkdir -p "${data_root}counters" "${data_root}allerror"
  chown www-data:www-data "${data_root}counters" "${data_root}allerror"
  if ! "start_$server" "$name" "$dir" "$port"; then
    progress "FAILED: $server did not start for $name"
    tail -n 5 "$dir/logs/"* >&2 2>/dev/null || true
    problems[$key]=$((${problems[$key]:-0} + 1))
    return
  fi
  local path=${paths[$key]} url location totals
  url=http://127.0.0.1:$port$path
  location=$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' -e "$referer" "$url")
  totals=$(wrk -t2 -c"$connections" -d"${seconds}s" -s "$CHECKOUT/bench/served.lua" \
    -H "Referer: $referer" "$url" | tail -n 1)
  sleep 1  # requests still running when wrk stopped are answered and logged
  site_stop
  stop_apache
  local lines=0 whole=0 wrong=0 answered abandoned others
  wrk_totals "$totals"
  local requests=$WRK_REQUESTS errors=$WRK_ERRORS
  # Every request to the address in the access log was answered with the redirect, or
  # abandoned by wrk as it stopped.
  read -r answered abandoned others < <(access_log_answers "$path" "$dir/logs/access.log")
  wrong=$((wrong + others + errors))
  [ "$location" = "302 http://example.com/" ] || wrong=$((wrong + 1))
  if [ "$name" != redirect ]; then
    lines=$(wc -l <"$hit_log")
    whole=$(grep -cE "$whole_line" "$hit_log" || true)
    # A whole line for each redirect the server logged (curl's first one included), and
    # at most the abandoned requests besides: counter.fcgi may have logged them.
    wrong=$((wrong + lines - whole))
    [ "$lines" -ge "$answered" ] && [ "$lines" -le $((answered + abandoned)) ] || wrong=$((wrong + 1))
  fi
  rates[$round,$key]=$WRK_RATE
  problems[$key]=$((${problems[$key]:-0} + wrong))
  progress "$(printf '   %-20s round %d: %6s req/s, %7s requests, %s failed, %7s answered, %7s hit lines (%s whole)' \
    "$key" "$round" "${rates[$round,$key]}" "$requests" "$errors" "$answered" "$lines" "$whole")"
}

configurations=("nginx redirect" "nginx module" "nginx counter.fcgi"
                "apache redirect" "apache module" "apache counter.fcgi")
progress "== the counter inside the server: wrk -t2 -c$connections -d${seconds}s, $rounds rounds, order alternating"
alternate_rounds "$rounds" measure "${configurations[@]}"

rate() { median $(for r in $(seq "$rounds"); do echo "${rates[$r,$1]:-0}"; done); }
spread() {
  printf '%s\n' $(for r in $(seq "$rounds"); do echo "${rates[$r,$1]:-0}"; done) |
    sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'
}
# compare FIGURE KEY BASELINE_KEY TARGET: the medians of two keys and their ratio.
compare() {
  local a b
  a=$(rate "$2") b=$(rate "$3")
  row "$1 (rounds $(spread "$2") vs $(spread "$3"))" "$a" "$b" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$4"
}
compare "Requests/s through nginx: the module vs return 302 with access log" \
  nginx/module nginx/redirect ">= 0.85"
compare "Requests/s through nginx: the module vs counter.fcgi --processes 2" \
  nginx/module nginx/counter.fcgi ">= 3"
compare "Requests/s through Apache: mod_korvelin vs Redirect with CustomLog" \
  apache/module apache/redirect ">= 0.7"
compare "Requests/s through Apache: mod_korvelin vs counter.fcgi under mod_fcgid" \
  apache/module apache/counter.fcgi ">= 2"
# The modules must answer every request and log every answered one whole. The servers'
# own redirects and mod_fcgid are reported only: while mod_fcgid starts its processes it
# keeps a few requests waiting past wrk's timeout, which is not the counter's doing.
for configuration in "${configurations[@]}"; do
  key=${configuration/ //}
  target="<= 0"
  case $key in */redirect | apache/counter.fcgi) target=- ;; esac
  row "Failed requests, missing or torn hit lines: $key" "${problems[$key]:-0}" - - "$target" \
    "${problems[$key]:-0}"
done
bench_finish
