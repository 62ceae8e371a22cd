# The stats page of the server recipes (sourced after lib.sh): the page counter-report
# writes into the data root's report/, served at /korvelin/report/ to the users of the
# password file alone, with the rest of the data root out of reach.

REPORT_PASSWORDS=$WORK_DIR/etc/report.htpasswd
# The users of the password file, one for each hash format the recipes are said to take
# (htpasswd's option for it), all with the password REPORT_PASSWORD.
REPORT_USERS=("apr1 -m" "bcrypt -B")
REPORT_PASSWORD='a pass:word'

# make_report_passwords: the password file the installed recipes name (moved into the
# work directory by `installed`), made with the commands docs/deploy.md gives the
# operator: empty, readable by the server's group and not by others, then filled.
make_report_passwords() {
  need htpasswd apache2-utils
  local user name option
  install -D -m 0640 -g "$SERVER_GROUP" /dev/null "$REPORT_PASSWORDS"
  for user in "${REPORT_USERS[@]}"; do
    read -r name option <<<"$user"
    htpasswd -b "$option" "$REPORT_PASSWORDS" "$name" "$REPORT_PASSWORD"
  done
}

# fetch PATH CURL_ARGS...: asks for PATH exactly as written (dot segments and escapes
# kept); sets STATUS, and leaves the answer's headers and body in WORK_DIR.
fetch() {
  local path=$1
  shift
  STATUS=$(curl -sS --path-as-is --globoff --max-time 10 -D "$WORK_DIR/headers" \
    -o "$WORK_DIR/body" -w '%{http_code}' "$@" "$URL$path") || STATUS=
}
# as_operator: the credentials of the first user.
as_operator() { echo "${REPORT_USERS[0]%% *}:$REPORT_PASSWORD"; }
# refusal STATUS...: "refused" when the last answer's status is one of STATUS, else the status.
refusal() {
  local status
  for status in "$@"; do
    [ "$STATUS" = "$status" ] && { echo refused; return; }
  done
  echo "$STATUS"
}

# The paths under which nothing may be served but a refusal, even to a user of the
# password file: the hit logs and the journal by their own paths, and reached from the
# page's directory through dot segments, escaped dots and slashes, and a prefix without
# its slash.
refused_paths() {
  printf '%s\n' /korvelin/ /korvelin/counters/news.log /korvelin/allerror/counter.txt \
    /korvelin/report/../counters/news.log /korvelin/report/../allerror/counter.txt \
    /korvelin/report/%2e%2e/counters/news.log /korvelin/report/%2E%2E%2Fcounters%2Fnews.log \
    /korvelin/report/..%2fcounters/news.log /korvelin/report/.%2e/allerror/counter.txt \
    /korvelin/report../counters/news.log /korvelin/report/..//counters/news.log \
    /korvelin/report/%2e%2e/%2e%2e/korvelin/counters/news.log
}

# serves_the_report_page: after the counter has logged hits of counter news and a journal
# entry, the page's directory lists nothing, the page counter-report --html makes from the
# logs is served whole to each user of the password file and to no one else, and no path
# reaches the logs or the journal.
serves_the_report_page() {
  local report=$PREFIX/bin/counter-report page=${DATA_ROOT}report/index.html user path
  local journal_entry
  journal_entry=$(sed -n 3p "${DATA_ROOT}allerror/counter.txt")
  install -d -m 0755 "${DATA_ROOT}report"
  install -m 0644 /dev/null "${DATA_ROOT}report/stale-page.html"
  fetch /korvelin/report/ -u "$(as_operator)"
  check "status of the page's directory without a page" refused "$(refusal 403 404)"
  check "the page's directory listed" "" "$(grep -o stale-page "$WORK_DIR/body")"

  "$report" --html "$page"
  chmod 0644 "$page"
  fetch /korvelin/report/
  check "status of the page without a password" 401 "$STATUS"
  check "the answer's challenge" 'WWW-Authenticate: Basic realm="korvelin report"' \
    "$(grep -o -i '^WWW-Authenticate: Basic realm="[^"]*"' "$WORK_DIR/headers")"
  for user in "${REPORT_USERS[0]%% *}:wrong" "nobody:$REPORT_PASSWORD"; do
    fetch /korvelin/report/ -u "$user"
    check "status of the page for $user" 401 "$STATUS"
  done
  for user in "${REPORT_USERS[@]}"; do
    fetch /korvelin/report/ -u "${user%% *}:$REPORT_PASSWORD"
    check "status of the page for the user of a password hashed with htpasswd ${user#* }" 200 "$STATUS"
    check "the page served to ${user%% *}" "" "$(cmp "$page" "$WORK_DIR/body" 2>&1)"
  done
  fetch /korvelin/report -L -u "$(as_operator)"
  check "the page at /korvelin/report, its redirect followed" "200" \
    "$STATUS$(cmp -s "$page" "$WORK_DIR/body" || echo ", another body")"
  check "hits in the served page's charts and in counter-report --csv" \
    "$("$report" --csv | awk -F, 'NR > 1 { hits += $2 } END { print hits }')" \
    "$(grep -o 'data-hits="[0-9]*"' "$WORK_DIR/body" | grep -o '[0-9]*' | awk '{ hits += $1 } END { print hits }')"

  while read -r path; do
    for user in "" "$(as_operator)"; do
      fetch "$path" ${user:+-u "$user"}
      check "status of $path${user:+ for ${user%%:*}}" refused "$(refusal 400 401 403 404)"
      check "a hit log's or the journal's lines in the answer to $path${user:+ for ${user%%:*}}" "" \
        "$(grep -a -F -e "$(head -n 1 "${DATA_ROOT}counters/news.log")" -e "$journal_entry" "$WORK_DIR/body")"
    done
  done < <(refused_paths)
}
