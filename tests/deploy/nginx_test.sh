# nginx passes requests to the standing counter.fcgi with the installed
# location block. The program is run as the installed systemd units describe
# it: spawn-fcgi makes their socket, with its owner and mode, and hands it over
# on standard input as systemd does; the service's own command line then runs,
# as root, inside the service's sandbox rebuilt by hand (unit_sandbox.sh: this
# machine's init is not systemd) and under strace, whose record of the calls it
# made is held against the unit's system-call and address-family filters. The
# installed korvelin-report.conf serves the stats page in the same server.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/report_page_lib.sh"
need curl curl
need nginx nginx
need spawn-fcgi spawn-fcgi
need_fcgi
reset_server_data_root

# unit_setting UNIT KEY: the value of KEY= in the installed unit file UNIT.
unit_setting() { installed "systemd/$1" | sed -n "s/^$2=//p"; }
socket=$(unit_setting korvelin-counter.socket ListenStream)
check "the socket nginx passes to" "fastcgi_pass unix:$socket;" \
  "$(installed nginx/korvelin.conf | grep -v '^[[:space:]]*#' | grep -o 'fastcgi_pass.*')"
service=$WORK_DIR/korvelin-counter.service
installed systemd/korvelin-counter.service >"$service"
read -r -a command <<<"$(unit_setting korvelin-counter.service ExecStart)"
spawn=(spawn-fcgi -n -s "$socket" -M "$(unit_setting korvelin-counter.socket SocketMode)")
traced=
if [ "$(id -u)" -eq 0 ]; then
  need strace strace
  spawn+=(-U "$(unit_setting korvelin-counter.socket SocketUser)"
          -G "$(unit_setting korvelin-counter.socket SocketGroup)")
  # A sanitizer's runtime makes calls of its own (setrlimit among them), which the
  # real service's filter would refuse and which say nothing of the program's, and
  # its leak checker cannot run under strace: a sanitized build is not traced.
  tracer=()
  if ! grep -q __asan_init "${command[0]}"; then
    traced=yes
    tracer=(strace -f -qq -o '|cat >&3')
  fi
  run_beside "${spawn[@]}" -- "$(dirname "$0")/unit_sandbox.sh" "$service" -- \
    "${tracer[@]}" "${command[@]}" 3>"$WORK_DIR/syscalls"
else
  echo "not run as root: the service's command runs as $(id -un), without its sandbox"
  run_beside "${spawn[@]}" -- "${command[@]}"
fi
starter=${SERVER_PIDS[-1]}

mkdir -p "$WORK_DIR/conf"
cp /etc/nginx/fastcgi_params "$WORK_DIR/conf/"
installed nginx/korvelin.conf >"$WORK_DIR/conf/korvelin.conf"
installed nginx/korvelin-report.conf >"$WORK_DIR/conf/korvelin-report.conf"
make_report_passwords
# The stats page's file beside the counter's, in a server that lists every directory
# and has a regular-expression location of its own.
printf '%s\n' "autoindex on;" 'location ~ \.html$ { }' "include $WORK_DIR/conf/korvelin.conf;" \
  "include $WORK_DIR/conf/korvelin-report.conf;" >"$WORK_DIR/conf/server.conf"
NGINX_INCLUDE=$WORK_DIR/conf/server.conf
start_nginx

serves_the_counter
serves_the_report_page

# The service's processes: its supervisor, which serves nothing itself, and the
# workers it keeps, one per core by default. Every command from spawn-fcgi on
# execs the next, so the supervisor is the process started, or the child strace
# runs (beside the cat that takes its record).
boss=$starter
[ -z "$traced" ] || boss=$(pgrep -P "$starter" -x "$(basename "${command[0]}")")
workers() { cat "/proc/$1/task/$1/children" 2>/dev/null | xargs; }
# burst COUNT: COUNT counted links to counter news followed at once; prints their statuses.
burst() {
  local i
  for ((i = 0; i < $1; i++)); do
    curl -sS --max-time 10 -o /dev/null -w '%{http_code}\n' -e "http://ref.example/news.html" \
      -H "X-Forwarded-For: 203.0.113.9" "$URL/cgi-bin/counter.cgi?http://target.example/+news" &
  done | sort | uniq -c | xargs
  wait
}

read -r -a serving <<<"$(workers "$boss")"
check "workers of counter.fcgi $(unit_setting korvelin-counter.service ExecStart | cut -d' ' -f2-)" \
  "$(nproc)" "${#serving[@]}"
kill -KILL "${serving[0]}"
replaced=no
for tick in $(seq 100); do
  read -r -a now <<<"$(workers "$boss")"
  if [ "${#now[@]}" -eq "${#serving[@]}" ] && ! grep -q -w "${serving[0]}" <<<"${now[*]}"; then
    replaced=yes
    break
  fi
  sleep 0.1
done
check "worker ${serving[0]}, killed, replaced (workers now: ${now[*]})" yes "$replaced"
check "statuses of 20 links followed at once" "20 302" "$(burst 20)"
check_hits news 23

kill -TERM "${boss:-$starter}"
status=0
wait "$starter" || status=$?
check "the service's exit status after SIGTERM" 0 "$status"
check "processes left after SIGTERM" "" "$(pgrep -x -f "${command[*]}" | xargs)"

# expand_calls SET: the system calls of SET (a call, or a @group of them).
expand_calls() {
  local call
  for call in $(systemd-analyze syscall-filter "$1" | sed -e 's/#.*//' | tail -n +2); do
    case $call in @*) expand_calls "$call" ;; *) echo "$call" ;; esac
  done
}
# filter_calls allow|deny: the calls the unit's SystemCallFilter= lines allow, or
# deny (the lines that start with "~").
filter_calls() {
  local line set
  while read -r line; do
    case $1:$line in allow:\~* | deny:[!\~]*) continue ;; esac
    for set in ${line#\~}; do expand_calls "$set"; done
  done <<<"$(unit_setting korvelin-counter.service SystemCallFilter)" | sort -u
}
allowed_calls() { comm -23 <(filter_calls allow) <(filter_calls deny); }
if [ -n "$traced" ] && command -v systemd-analyze >/dev/null; then
  sed -E -n 's/^[0-9]+ +([a-z0-9_]+)\(.*/\1/p' "$WORK_DIR/syscalls" | sort -u >"$WORK_DIR/used"
  echo "calls made: $(xargs <"$WORK_DIR/used")"
  check "calls made outside the unit's SystemCallFilter" "" \
    "$(allowed_calls | comm -13 - "$WORK_DIR/used" | xargs)"
  check "sockets made of families outside RestrictAddressFamilies=$(unit_setting korvelin-counter.service RestrictAddressFamilies)" "" \
    "$(grep -o 'socket(AF_[A-Z0-9]*' "$WORK_DIR/syscalls" | grep -v -F -f <(unit_setting korvelin-counter.service RestrictAddressFamilies | tr ' ' '\n' | sed 's/^/(/') | sort -u | xargs)"
else
  echo "the calls made are not compared with the unit's filters (not root, a sanitized build, or no systemd-analyze)"
fi
finish_deploy
