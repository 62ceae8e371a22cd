# The report page's service and timer as installed: both pass systemd-analyze
# verify, and the service's sandbox is rated at most 2.0. The service's command
# then runs as root inside that sandbox rebuilt by hand (unit_sandbox.sh: this
# machine's init is not systemd) over a data root with a hit log: it writes the
# page with the log's hits, reading counters/ only through the web server's group,
# while the error journals stay out of its reach and everything but the page's
# directory stays read-only.
source "$(dirname "$0")/lib.sh"
need systemd-analyze systemd
units=$PREFIX/lib/systemd/system

check "systemd-analyze verify" "" \
  "$(systemd-analyze verify "$units/korvelin-report.service" "$units/korvelin-report.timer" 2>&1)"
check_exposure "$units/korvelin-report.service"

# Two hits today and one yesterday, in a log only the web server's group may read,
# and a journal entry.
reset_server_data_root
log=${DATA_ROOT}counters/news.log
for day in "$(date -d yesterday +%d.%m.%Y)" "$(date +%d.%m.%Y)" "$(date +%d.%m.%Y)"; do
  printf 'Date: %s Time: 09:05:03 A:%-15s H:%-15s IP:%-15s FROM:%s\n' \
    "$day" 192.0.2.7 '(null)' '(null)' https://example.org/ >>"$log"
done
journal=${DATA_ROOT}allerror/counter.txt
echo "a journal entry" >"$journal"
chown "$SERVER_USER:$SERVER_GROUP" "$log" "$journal"
chmod 0640 "$log" "$journal"

read -r -a command <<<"$(sed -n 's/^ExecStart=//p' "$units/korvelin-report.service")"
page=${DATA_ROOT}report/index.html
check "the page the service writes" "--html $page" "${command[*]:1}"
mkdir -p "${DATA_ROOT}report"
status=0
if [ "$(id -u)" -eq 0 ]; then
  # The package creates the user korvelin-report; here an unprivileged user this
  # machine has stands in, outside the web server's group as that one is.
  service=$WORK_DIR/korvelin-report.service
  sed -e 's/^User=.*/User=nobody/' -e 's/^Group=.*/Group=nogroup/' \
    "$units/korvelin-report.service" >"$service"
  chown nobody:nogroup "${DATA_ROOT}report"
  sandboxed() { "$(dirname "$0")/unit_sandbox.sh" "$service" -- "$@"; }
  sandboxed "${command[@]}" 2>"$WORK_DIR/logs/report.err" || status=$?
  # The same user with the same groups reads the journal outside the sandbox: only
  # the unit's InaccessiblePaths= keeps it out.
  check "the journal, read by the service's user and groups without the sandbox" "a journal entry" \
    "$(setpriv --reuid=nobody --regid=nogroup --groups=nogroup,www-data cat "$journal" 2>&1)"
  for what in "cat $journal" "ls ${DATA_ROOT}allerror" "touch $log" "touch ${DATA_ROOT}forged"; do
    check "$what, inside the service's sandbox" refused \
      "$(sandboxed sh -c "$what" >/dev/null 2>&1 && echo done || echo refused)"
  done
else
  echo "not run as root: the service's command runs as $(id -un), without its sandbox"
  "${command[@]}" 2>"$WORK_DIR/logs/report.err" || status=$?
fi
check "the service's exit status" 0 "$status"
check "the page's directory and the page's mode" "index.html 644" \
  "$(ls "${DATA_ROOT}report" | xargs) $(stat -c %a "$page" 2>&1)"
check "days with hits on the page" "$(date -d yesterday +%F):1 $(date +%F):2" \
  "$(sed -n -E 's/.*<rect class="bar" data-day="([0-9-]+)" data-hits="([1-9][0-9]*)".*/\1:\2/p' "$page" 2>&1 | xargs)"
finish_deploy
