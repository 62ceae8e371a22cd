# Shared by the recipe tests (sourced): each is run by CTest as
#   bash <recipe>_test.sh PREFIX DATA_ROOT HOME_URL WORK_DIR
# with the programs installed by deploy.build into PREFIX, built against
# DATA_ROOT and HOME_URL, and a directory of the test's own (wiped here).
# Servers run as the web server's user www-data when started by root, as in a
# real installation, and as the user running the tests otherwise.
PREFIX=$1
DEPS_TASK=deploy
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
e2e_init "$PREFIX/lib/cgi-bin/counter.cgi" "$2" "$3" "$4"
SHARE=$PREFIX/share/korvelin
if [ "$(id -u)" -eq 0 ]; then
  SERVER_USER=www-data SERVER_GROUP=www-data
else
  SERVER_USER=$(id -un) SERVER_GROUP=$(id -gn)
fi
# The server's user owns the run and log directories (lighttpd opens its log as that user).
mkdir -p "$WORK_DIR/logs" "$WORK_DIR/run" "$WORK_DIR/htdocs"
chown "$SERVER_USER:$SERVER_GROUP" "$WORK_DIR/logs" "$WORK_DIR/run"
echo "korvelin" >"$WORK_DIR/htdocs/index.html"

# Whatever a test must undo besides stopping its servers, run on every exit.
undo() { :; }
trap 'stop_servers; undo' EXIT

# reset_server_data_root: empty counters/ and allerror/ that the server's user writes to.
reset_server_data_root() {
  reset_data_root
  chown "$SERVER_USER:$SERVER_GROUP" "${DATA_ROOT}counters" "${DATA_ROOT}allerror"
  chmod 0770 "${DATA_ROOT}counters" "${DATA_ROOT}allerror"
}

# need_root_on_a_clean_machine PACKAGE... -- PATH...: the package tests install on this
# machine. Skipped when not root (failed where KORVELIN_E2E_REQUIRED is set); failed,
# touching nothing, where dpkg knows one of the packages or one of the paths exists
# (a dangling link too).
need_root_on_a_clean_machine() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "installing a package needs root"
    [ -n "${KORVELIN_E2E_REQUIRED:-}" ] && exit 1
    exit "$SKIPPED"
  fi
  local found=
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    dpkg-query -W "$1" >/dev/null 2>&1 && { found="dpkg knows the package $1"; break; }
    shift
  done
  while [ -z "$found" ] && [ $# -gt 0 ]; do
    [ "$1" != -- ] && { [ -e "$1" ] || [ -L "$1" ]; } && found="$1 exists"
    shift
  done
  [ -z "$found" ] && return
  echo "FAILED: korvelin is installed here ($found); not touching it"
  exit 1
}

# need_fcgi: skips the test when the build has no counter.fcgi (libfcgi-dev was
# missing when it was configured), or fails it where KORVELIN_E2E_REQUIRED is set.
need_fcgi() {
  [ -x "$PREFIX/lib/korvelin/counter.fcgi" ] && return
  echo "the build has no counter.fcgi (it is built where the Debian package libfcgi-dev is installed)"
  [ -n "${KORVELIN_E2E_REQUIRED:-}" ] && exit 1
  exit "$SKIPPED"
}

# check_exposure UNIT_FILE: systemd-analyze security must rate the service's sandbox at
# most 2.0 (0 is fully confined, 10 not at all); the settings it holds against the unit
# are shown when a check has failed. A systemd-analyze that cannot rate a unit file
# offline (before systemd 250) leaves the unit unrated, and says so.
check_exposure() {
  local name report rating
  name=$(basename "$1")
  report=$(systemd-analyze security --offline=true "$1" 2>&1)
  rating=$(sed -n "s/^→ Overall exposure level for $name: \([0-9.]*\) .*/\1/p" <<<"$report")
  if [ -z "$rating" ] && grep -q -e "unrecognized option '--offline" <<<"$report"; then
    echo "$name is not rated: $(systemd-analyze --version | head -n 1) cannot rate a unit file offline"
    return
  fi
  echo "systemd-analyze security rates $name ${rating:-(no rating)}"
  check "the exposure of $name is at most 2.0" yes \
    "$(awk -v r="$rating" 'BEGIN { print (r != "" && r <= 2.0) ? "yes" : "no" }')"
  [ "$FAILURES" -eq 0 ] || grep '✗' <<<"$report"
}

# installed FILE: prints the installed recipe FILE (relative to share/korvelin/)
# with its run-time paths and the stats page's password file moved into the work directory.
installed() {
  sed -e "s|/run/korvelin/|$WORK_DIR/run/|g" -e "s|/run/lighttpd/|$WORK_DIR/run/|g" \
    -e "s|/etc/korvelin/|$WORK_DIR/etc/|g" "$SHARE/$1"
}

SERVER_PIDS=()
# start_server WRITE_CONFIG COMMAND...: picks a free loopback port (PORT),
# calls WRITE_CONFIG to write the server's configuration for it, starts
# COMMAND (a server that stays in the foreground) and waits until it answers
# on the port; sets URL. A port taken in between is given up for another.
start_server() {
  local write_config=$1 attempt tick
  shift
  for attempt in 1 2 3 4 5; do
    PORT=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && continue
    "$write_config"
    "$@" </dev/null >>"$WORK_DIR/logs/server.out" 2>&1 &
    SERVER_PIDS+=($!)
    for tick in $(seq 100); do
      if curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$PORT/"; then
        URL=http://127.0.0.1:$PORT
        return 0
      fi
      kill -0 "${SERVER_PIDS[-1]}" 2>/dev/null || break
      sleep 0.1
    done
    stop_servers
  done
  echo "FAILED: $1 did not start; its logs:"
  tail -n 20 "$WORK_DIR"/logs/*
  exit 1
}

# run_beside COMMAND...: another process the test starts and stops with the server.
run_beside() {
  "$@" </dev/null >>"$WORK_DIR/logs/server.out" 2>&1 &
  SERVER_PIDS+=($!)
}

stop_servers() {
  local pid
  for pid in "${SERVER_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${SERVER_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  SERVER_PIDS=()
}

# counted_answer PROGRAM_URL TARGET NAME: asks the counted link to TARGET of counter
# NAME with curl, which sends a referer and a forwarded-for address; sets STATUS and
# LOCATION (the header's value as sent).
counted_answer() {
  local headers
  headers=$(curl -sS --max-time 10 -o /dev/null -D - -e "http://ref.example/$3.html" \
    -H "X-Forwarded-For: 203.0.113.9" "$1?$2+$3") || headers=
  STATUS=$(sed -n '1s/^HTTP\/[0-9.]* \([0-9]*\).*/\1/p' <<<"$headers")
  LOCATION=$(sed -n 's/^Location: \(.*\)\r$/\1/p' <<<"$headers")
}

# follow_counted_link PROGRAM_URL NAME: the answer to a counted link to counter NAME
# must be the redirect to the target, exactly.
follow_counted_link() {
  local target="http://target.example/$2/?x=1&y=%2B2"
  counted_answer "$1" "$target" "$2"
  check "status of a counted link to $2" 302 "$STATUS"
  check "Location of a counted link to $2" "$target" "$LOCATION"
}

# follow_same_site_link PROGRAM_URL NAME: a counted link to a page of this site must be
# answered with a redirect there, not with the page served at the program's address.
follow_same_site_link() {
  counted_answer "$1" /index.html "$2"
  check "status of a counted link to /index.html" 302 "$STATUS"
  check "Location of a counted link to /index.html" /index.html "$LOCATION"
}

# check_hits NAME COUNT [LOG]: counter NAME's hit log (or LOG) holds COUNT
# lines, each the hit of follow_counted_link from the local client.
check_hits() {
  local log=${3:-${DATA_ROOT}counters/$1.log} line
  line=$(printf 'A:%-15s H:%-15s IP:%-15s FROM:%s' 127.0.0.1 '(null)' 203.0.113.9 "http://ref.example/$1.html")
  check "hit log of counter $1" \
    "$(for ((i = 0; i < $2; i++)); do printf '<time>%s\n' "$line"; done)" \
    "$(sed -E "s/^$HIT_HEAD/<time>/" "$log" 2>&1)"
}

# serves_the_counter: the recipe's counter answers at /cgi-bin/counter.cgi, the address
# links were published with, whichever program stands behind it: two counted links to
# counter news and one to a page of this site are answered and logged, and a hit whose
# log cannot be opened (a directory stands in its place) is still redirected and is
# journaled in allerror/counter.txt, the journal named after that address.
serves_the_counter() {
  local program=$URL/cgi-bin/counter.cgi
  follow_counted_link "$program" news
  follow_counted_link "$program" news
  follow_same_site_link "$program" news
  check_hits news 3
  mkdir "${DATA_ROOT}counters/blocked.log"
  follow_counted_link "$program" blocked
  check "journals after a hit that could not be logged" counter.txt "$(ls "${DATA_ROOT}allerror")"
  check "the journal's entry" "Can't open file ${DATA_ROOT}counters/blocked.log (\"a\")" \
    "$(sed -n 3p "${DATA_ROOT}allerror/counter.txt" 2>&1)"
}

# finish_deploy: stops the servers and fails the test on any recorded failure
# or sanitizer report in the servers' logs.
finish_deploy() {
  stop_servers
  if grep -l -E "Sanitizer|runtime error:" "$WORK_DIR"/logs/* 2>/dev/null; then
    echo "FAILED: a sanitizer reported an error in the logs above"
    FAILURES=$((FAILURES + 1))
  fi
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed; the servers' logs:"
    tail -n 20 "$WORK_DIR"/logs/*
    exit 1
  fi
  echo "all checks passed"
}

# write_apache: a private Apache configuration for PORT with its pid file,
# sockets and logs in the work directory, loading Debian's modules (ServerRoot
# /etc/apache2) named in APACHE_MODULES, with the lines APACHE_SETTINGS, and
# including the recipe file APACHE_INCLUDE. Start it with start_apache.
write_apache() {
  local module
  {
    printf '%s\n' "ServerRoot /etc/apache2" "ServerName 127.0.0.1" "Listen 127.0.0.1:$PORT" \
      "PidFile $WORK_DIR/run/apache2.pid" "DefaultRuntimeDir $WORK_DIR/run" \
      "Mutex file:$WORK_DIR/run default" "ErrorLog $WORK_DIR/logs/error.log" \
      "DocumentRoot $WORK_DIR/htdocs" "<Directory $WORK_DIR/htdocs>" "Require all granted" "</Directory>"
    for module in mpm_event authz_core alias $APACHE_MODULES; do
      echo "LoadModule ${module}_module /usr/lib/apache2/modules/mod_$module.so"
    done
    [ "$(id -u)" -eq 0 ] && printf '%s\n' "User $SERVER_USER" "Group $SERVER_GROUP"
    printf '%s\n' "${APACHE_SETTINGS[@]}" "Include $APACHE_INCLUDE"
  } >"$WORK_DIR/apache2.conf"
}
# check_apache_refuses MESSAGE: without the modules and settings of the
# recipe, Apache refuses the configuration with MESSAGE instead of serving the
# program file itself.
check_apache_refuses() {
  local modules=$APACHE_MODULES settings=("${APACHE_SETTINGS[@]}")
  APACHE_MODULES= APACHE_SETTINGS=() PORT=1
  write_apache
  check "Apache's verdict on the recipe without $modules" "$1" \
    "$(apache2 -t -f "$WORK_DIR/apache2.conf" 2>&1 | grep -o -F "$1" || true)"
  APACHE_MODULES=$modules APACHE_SETTINGS=("${settings[@]}")
}
start_apache() {
  need apache2 apache2
  start_server write_apache apache2 -f "$WORK_DIR/apache2.conf" -DFOREGROUND
}

# write_nginx: a private nginx configuration for PORT (two workers, as the server's
# user when root) with its pid file, logs and temporary files in the work directory,
# the lines NGINX_MAIN (an array) at its top, and the file NGINX_INCLUDE inside the
# server block. Start it with start_nginx, with the prefix NGINX_PREFIX, which relative
# paths in the configuration start from; its errors, notices included, go to
# NGINX_ERROR_LOG.
NGINX_PREFIX=$WORK_DIR/
NGINX_CONF=$WORK_DIR/conf/nginx.conf
NGINX_PID_FILE=$WORK_DIR/run/nginx.pid
NGINX_ERROR_LOG=$WORK_DIR/logs/error.log
NGINX_MAIN=()
write_nginx() {
  local temp
  mkdir -p "$WORK_DIR/conf" "$WORK_DIR/temp"
  {
    printf '%s\n' "${NGINX_MAIN[@]}"
    [ "$(id -u)" -eq 0 ] && echo "user $SERVER_USER $SERVER_GROUP;"
    printf '%s\n' "worker_processes 2;" "daemon off;" "pid $NGINX_PID_FILE;" \
      "error_log $NGINX_ERROR_LOG notice;" "events { worker_connections 64; }" "http {" \
      "access_log $WORK_DIR/logs/access.log;"
    for temp in client_body fastcgi proxy uwsgi scgi; do
      echo "${temp}_temp_path $WORK_DIR/temp/$temp;"
    done
    printf '%s\n' "server {" "listen 127.0.0.1:$PORT;" "root $WORK_DIR/htdocs;" \
      "include $NGINX_INCLUDE;" "}" "}"
  } >"$NGINX_CONF"
}
start_nginx() {
  need nginx nginx
  start_server write_nginx nginx -p "$NGINX_PREFIX" -c "$NGINX_CONF" -e "$NGINX_ERROR_LOG"
}

# start_lighttpd RECIPE...: lighttpd on a loopback port with the installed recipe
# files RECIPE (relative to share/korvelin/) included in that order, then the lines
# LIGHTTPD_SETTINGS (an array).
LIGHTTPD_SETTINGS=()
start_lighttpd() {
  need lighttpd lighttpd
  local recipe
  for recipe in "$@"; do installed "$recipe"; done >"$WORK_DIR/recipe.conf"
  start_server write_lighttpd lighttpd -D -f "$WORK_DIR/lighttpd.conf"
}
write_lighttpd() {
  {
    printf '%s\n' 'server.bind = "127.0.0.1"' "server.port = $PORT" \
      "server.document-root = \"$WORK_DIR/htdocs\"" "server.errorlog = \"$WORK_DIR/logs/error.log\""
    [ "$(id -u)" -eq 0 ] &&
      printf '%s\n' "server.username = \"$SERVER_USER\"" "server.groupname = \"$SERVER_GROUP\""
    echo "include \"$WORK_DIR/recipe.conf\""
    printf '%s\n' "${LIGHTTPD_SETTINGS[@]}"
  } >"$WORK_DIR/lighttpd.conf"
}
