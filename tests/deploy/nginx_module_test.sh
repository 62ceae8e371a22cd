# nginx with ngx_http_korvelin_module: the installed module loaded into a private
# configuration (two workers, as www-data when root) that includes the installed
# korvelin-module.conf. The counter answers at /cgi-bin/counter.cgi as counter.cgi
# does, a journal that cannot be written reaches nginx's error log, USR1 makes the
# workers give up a moved hit log at once (and the name check within a second
# without it), and the installed logrotate file signals this nginx while it rotates.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/module_lib.sh"
need curl curl
need nginx nginx
MODULE=$PREFIX/lib/nginx/modules/ngx_http_korvelin_module.so
if [ ! -f "$MODULE" ]; then
  echo "the build has no nginx module (it is built where the Debian package nginx-dev is installed)"
  [ -n "${KORVELIN_E2E_REQUIRED:-}" ] && exit 1
  exit "$SKIPPED"
fi

# reopen_notices: how many times the workers have given their hit logs up on a signal.
reopen_notices() { grep -c 'korvelin: hit logs given up' "$NGINX_ERROR_LOG" 2>/dev/null; }
# signal_reopen: USR1 to the master, as logrotate sends it; waits up to a second for
# the notices of both workers.
signal_reopen() {
  local expected tick
  expected=$(($(reopen_notices) + 2))
  kill -USR1 "$(cat "$NGINX_PID_FILE")"
  for tick in $(seq 100); do
    [ "$(reopen_notices)" -ge "$expected" ] && return
    sleep 0.01
  done
}
# The shared checks replace the data root under the running server: the workers are
# told as logrotate tells them.
logs_replaced() { signal_reopen; }
reset_server_data_root

NGINX_MAIN=("load_module $MODULE;")
NGINX_INCLUDE=$SHARE/nginx/korvelin-module.conf
start_nginx

serves_the_counter

# hit NAME: one counted link to counter NAME, on a connection of its own.
hit() { counted_answer "$URL/cgi-bin/counter.cgi" "http://target.example/" "$1"; }
# A journal entry that cannot be written goes to the workers' standard error, which
# nginx has pointed at its error log.
rm "${DATA_ROOT}allerror/counter.txt"
chmod 0550 "${DATA_ROOT}allerror"
mkdir "${DATA_ROOT}counters/unjournaled.log"
hit unjournaled
check "status of a hit whose journal cannot be written" 302 "$STATUS"
check "the journal entry in nginx's error log" 1 \
  "$(grep -c -F "Can't open file ${DATA_ROOT}counters/unjournaled.log (\"a\")" "$NGINX_ERROR_LOG")"
chmod 0770 "${DATA_ROOT}allerror"

# Any method is counted, as nginx passes it to counter.fcgi; a body is read and dropped.
for method in GET HEAD POST DELETE; do
  case $method in
    HEAD) request=(--head) ;;
    POST) request=(--data-binary "a body to drop") ;;
    *) request=(-X "$method") ;;
  esac
  check "status of a counted link asked with $method" 302 \
    "$(curl -sS --max-time 10 -o /dev/null -w '%{http_code}' "${request[@]}" \
       "$URL/cgi-bin/counter.cgi?http://target.example/+methods")"
done
check "hits of the four methods" 4 "$(grep -c '' "${DATA_ROOT}counters/methods.log")"

# Header lines sent twice: counter.fcgi behind nginx 1.22 reads the first of each (nginx
# passes every line as a parameter of its own), and so must the module.
curl -sS --max-time 10 -o /dev/null -H "X-Forwarded-For: 192.0.2.1" -H "X-Forwarded-For: 192.0.2.2" \
  -H "Referer: http://ref.example/1" -H "Referer: http://ref.example/2" \
  "$URL/cgi-bin/counter.cgi?http://target.example/+twice"
check "the hit of a request with header lines sent twice" \
  "A:127.0.0.1       H:(null)          IP:192.0.2.1       FROM:http://ref.example/1" \
  "$(sed -E "s/^$HIT_HEAD//" "${DATA_ROOT}counters/twice.log" 2>&1)"

# moved_log_check HOW NAME: moves the log of counter NAME, made known to the workers
# by a few hits, then, after HOW (signal: USR1 to the master, and the notices of both
# workers; wait: a little more than a second), 8 more hits must all be in the new log.
moved_log_check() {
  local log=${DATA_ROOT}counters/$2.log started i
  for i in 1 2 3 4; do hit "$2"; done
  started=$(date +%s%N)
  mv "$log" "$log.old"
  if [ "$1" = signal ]; then
    signal_reopen
  else
    sleep 1.2
  fi
  for i in 1 2 3 4 5 6 7 8; do hit "$2"; done
  ELAPSED_MS=$((($(date +%s%N) - started) / 1000000))
  check "lines in the moved log and the new one after the move ($1)" "4 8" \
    "$(grep -c '' "$log.old") $(grep -c '' "$log" 2>/dev/null)"
}
# The signal's check proves something only when it is over before the workers would
# have looked at the log's name anyway; a machine too busy for that tries again.
for attempt in 1 2 3; do
  moved_log_check signal "signalled-$attempt"
  [ "$ELAPSED_MS" -lt 900 ] && break
  echo "the hits after USR1 took ${ELAPSED_MS} ms; again"
done
check "USR1's check done within 900 ms of the move" yes "$([ "$ELAPSED_MS" -lt 900 ] && echo yes || echo no)"
moved_log_check wait waited

check_module_equivalence "$URL"
check_module_load "$URL"

# The installed logrotate file with this nginx's pid file, the module enabled in a
# directory of the test's own, and, when not root, this user's names.
mkdir -p "$WORK_DIR/modules-enabled"
touch "$WORK_DIR/modules-enabled/50-mod-http-korvelin.conf"
sed -e "s|/run/nginx.pid|$NGINX_PID_FILE|" -e "s|/etc/nginx/modules-enabled/|$WORK_DIR/modules-enabled/|" \
  -e "s/ www-data www-data$/ $SERVER_USER $SERVER_GROUP/" "$PREFIX/etc/logrotate.d/korvelin" \
  >"$WORK_DIR/logrotate.conf"
notices=$(reopen_notices)
check_module_rotation "$URL" "$WORK_DIR/logrotate.conf" "$WORK_DIR/logrotate.state"
# Two workers' notices of each of logrotate's 4 signals, after those of the data root's reset.
check "the workers' notices during the rotation" $((notices + 2 + 8)) "$(reopen_notices)"
finish_deploy
