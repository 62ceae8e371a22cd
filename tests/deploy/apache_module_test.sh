# mod_korvelin, installed by deploy.build, answering counted links inside Apache with
# the event MPM: loaded by the installed korvelin.load and configured by the installed
# korvelin-module.conf. counter.cgi is served beside it by mod_cgid at /cgi/counter.cgi,
# so that the module's answers can be compared with the CGI recipe's as Apache sends them.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/module_lib.sh"
need curl curl
need apache2 apache2
MODULE_LOAD=$PREFIX/etc/apache2/mods-available/korvelin.load
if [ ! -e "$MODULE_LOAD" ]; then
  echo "the build has no mod_korvelin (it is built where the Debian package apache2-dev is installed)"
  [ -n "${KORVELIN_E2E_REQUIRED:-}" ] && exit 1
  exit "$SKIPPED"
fi
check "the installed korvelin.load" "LoadModule korvelin_module $PREFIX/lib/apache2/modules/mod_korvelin.so" \
  "$(cat "$MODULE_LOAD")"
check "the installed mods-available/korvelin.conf" "" \
  "$(diff "$PREFIX/etc/apache2/mods-available/korvelin.conf" "$SHARE/apache/korvelin-module.conf")"

reset_server_data_root
APACHE_MODULES=cgid
APACHE_SETTINGS=("Include $MODULE_LOAD" "ScriptSock $WORK_DIR/run/cgisock"
  "ScriptAlias /cgi/counter.cgi $COUNTER" "<Directory $(dirname "$COUNTER")>" "Require all granted" "</Directory>"
  "CustomLog $WORK_DIR/logs/access.log \"%>s %r\"")
APACHE_INCLUDE=$SHARE/apache/korvelin-module.conf
start_apache
serves_the_counter

# answer PATH CURL_ARGS...: the status line, headers and body Apache sends for PATH with
# the query of CURL_ARGS; aside the Date header and how an empty body is framed, which
# for counter.cgi depends on when its output reaches Apache.
answer() {
  local path=$1
  shift
  curl -sS --max-time 10 -D - -o "$WORK_DIR/body" "${@/#@/$URL$path}" |
    grep -v -E $'^(Date: .*|Content-Length: 0|Transfer-Encoding: chunked)\r$'
  cat "$WORK_DIR/body"
}
# The module answers every kind of query as Apache answers counter.cgi: an address
# elsewhere with Apache's 302 page, a path on this site with an empty 302.
while read -r what args; do
  check "the module's answer to $what" "$(eval answer /cgi/counter.cgi "$args")" \
    "$(eval answer /cgi-bin/counter.cgi "$args")"
done <<'EOF'
an-address-elsewhere    '@?http://target.example/a?b=%3C1%3E+compare'
a-path-on-this-site     '@?/index.html+compare'
a-scheme-less-address   '@?//target.example/+compare'
no-query                '@'
an-empty-target         '@?+compare'
a-HEAD-request          -I '@?http://target.example/+compare'
a-POST-with-a-body      -d a=b '@?http://target.example/+compare'
EOF

# A request answered before URL translation is still in the access log (written once
# the answer is sent: by now for the links of serves_the_counter).
check "the access log's lines for the counted links to news" 2 \
  "$(grep -c -x -F "302 GET /cgi-bin/counter.cgi?http://target.example/news/?x=1&y=%2B2+news HTTP/1.1" \
     "$WORK_DIR/logs/access.log")"

# A journal that cannot be written: the entry goes to Apache's error log instead.
rm "${DATA_ROOT}allerror/counter.txt"
chmod 0500 "${DATA_ROOT}allerror"
follow_counted_link "$URL/cgi-bin/counter.cgi" blocked
check "the entry of a journal that could not be opened, in Apache's error log" \
  "Can't open file ${DATA_ROOT}counters/blocked.log (\"a\")" \
  "$(grep -F -o "Can't open file ${DATA_ROOT}counters/blocked.log (\"a\")" "$WORK_DIR/logs/error.log")"
chmod 0770 "${DATA_ROOT}allerror"

check_module_equivalence "$URL"
check_module_load "$URL"
# The installed logrotate file as it is, without a signal to Apache: each child looks at
# a log's name again a second after it was moved.
sed -e "s/ www-data www-data$/ $SERVER_USER $SERVER_GROUP/" "$PREFIX/etc/logrotate.d/korvelin" \
  >"$WORK_DIR/logrotate.conf"
check_module_rotation "$URL" "$WORK_DIR/logrotate.conf" "$WORK_DIR/logrotate.state"
finish_deploy
