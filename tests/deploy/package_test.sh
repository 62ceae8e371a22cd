# The Debian packages: built by scripts/package with a home page of the site's own
# (an argument) and a redirect host (from the environment), checked by lintian,
# installed on this machine with dpkg -i, a counted link served by Apache (a private
# configuration that includes the package's korvelin-cgi.conf and Debian's
# serve-cgi-bin.conf, which runs every file in /usr/lib/cgi-bin as a CGI
# program, so a visitor's query cannot reach counter.fcgi), the report page written
# by the installed service's command inside its sandbox rebuilt by hand, removed
# with dpkg -r (the programs go, the hit logs stay) and purged (the report's user
# and timer go too). Needs root; refuses to run where korvelin is installed or its
# paths exist, and purges the packages on any exit. Run by CTest as
#   bash package_test.sh SOURCE_DIR WORK_DIR
SOURCE_DIR=$1
set -- /usr /var/lib/korvelin/ https://www.example.org/ "$2"
source "$(dirname "$0")/lib.sh"
need apache2 apache2
need curl curl
need lintian lintian
need dpkg-shlibdeps dpkg-dev
need logrotate logrotate
# An operator's copy of the service made from an earlier package, which the
# installation must name and leave alone.
old_copy=/etc/systemd/system/korvelin-counter.service
units=/lib/systemd/system
timer_link=/etc/systemd/system/timers.target.wants/korvelin-report.timer
need_root_on_a_clean_machine korvelin korvelin-dev -- "$DATA_ROOT" "$COUNTER" /usr/lib/korvelin \
  /usr/share/korvelin /usr/include/korvelin /etc/logrotate.d/korvelin "$old_copy" \
  "$units/korvelin-report.service" "$units/korvelin-report.timer" "$timer_link"

# An argument wins over the environment variable of the same name.
KORVELIN_HOME_URL=http://ignored.example/ KORVELIN_REDIRECT_HOSTS=target.example \
  "$SOURCE_DIR/scripts/package" "-DKORVELIN_HOME_URL=$HOME_URL" "$WORK_DIR/build" \
  >"$WORK_DIR/logs/package.out" 2>&1
debs=("$WORK_DIR"/build/korvelin_*.deb "$WORK_DIR"/build/korvelin-dev_*.deb)
# counter-report has no manual page yet; every other warning counts.
check "lintian's errors and warnings" "" \
  "$(lintian "${debs[@]}" 2>/dev/null | grep -E '^(E|W):' | grep -v -F 'W: korvelin: no-manual-page [usr/bin/counter-report]' || true)"

undo() {
  dpkg --purge korvelin korvelin-dev >/dev/null 2>&1 || true
  rm -f "$old_copy"
}
mkdir -p "$(dirname "$old_copy")"
printf '[Service]\nExecStart=/usr/lib/korvelin/counter.fcgi\n' >"$old_copy"
dpkg -i "${debs[@]}" >"$WORK_DIR/logs/dpkg.out" 2>&1
check "what the installation says of an older copy of the service" \
  "korvelin: $old_copy differs from /usr/share/korvelin/systemd/korvelin-counter.service; compare them and copy it again unless the changes are your own" \
  "$(grep -F "korvelin: $old_copy" "$WORK_DIR/logs/dpkg.out")"
check "the older copy, left as it was" "ExecStart=/usr/lib/korvelin/counter.fcgi" "$(sed -n 2p "$old_copy")"
check "what the packaged service may write" "-${DATA_ROOT}counters -${DATA_ROOT}allerror" \
  "$(sed -n 's/^ReadWritePaths=//p' /usr/share/korvelin/systemd/korvelin-counter.service)"
settings=$(counter-report --settings)
check "the settings recorded in the package" "$settings" "$(cat /usr/share/doc/korvelin/settings 2>&1)"
check "the settings scripts/package printed" "$settings" \
  "$(sed -n '/^Settings compiled in/,/\.deb$/p' "$WORK_DIR/logs/package.out" | sed '1d;$d')"
check "the home page and redirect hosts built in" "home page $HOME_URL|redirect hosts target.example" \
  "$(sed -n -E 's/^(home page|redirect hosts) +/\1 /p' <<<"$settings" | paste -sd '|')"
check "the program, executable" yes "$([ -x "$COUNTER" ] && echo yes || echo no)"
check "counter.fcgi, outside the CGI directory" "/usr/lib/korvelin/counter.fcgi" \
  "$(dpkg -L korvelin | grep '/counter\.fcgi$' || true)"
for dir in counters allerror; do
  check "owner and mode of $dir/" "www-data:www-data 770" "$(stat -c '%U:%G %a' "$DATA_ROOT$dir")"
done
check "the logrotate file, a configuration file" /etc/logrotate.d/korvelin \
  "$(dpkg-query -W -f='${Conffiles}' korvelin | awk '{ print $1 }')"
check "logrotate's verdict on the installed file" 0 \
  "$(logrotate -d -s "$WORK_DIR/logrotate.state" /etc/logrotate.d/korvelin >/dev/null 2>&1; echo $?)"
check "the data root in korvelin.pc" "dataroot=$DATA_ROOT" \
  "$(grep -h '^dataroot=' $(dpkg -L korvelin-dev | grep 'korvelin\.pc$'))"

APACHE_MODULES=cgid
APACHE_SETTINGS=("ScriptSock $WORK_DIR/run/cgisock" "Include /etc/apache2/conf-available/serve-cgi-bin.conf")
APACHE_INCLUDE=/usr/share/korvelin/apache/korvelin-cgi.conf
start_apache
follow_counted_link "$URL/cgi-bin/counter.cgi" package
check_hits package 1
# A query without '=' is a CGI program's command line: through the CGI directory no
# visitor may start a listener or replace a hit log with a socket.
attack_port=$((PORT + 1))
for words in "--listen+127.0.0.1:$attack_port" "--listen+${DATA_ROOT}counters/package.log"; do
  check "status for counter.fcgi?$words" 404 \
    "$(curl -s -o /dev/null -w '%{http_code}' --max-time 10 "$URL/cgi-bin/counter.fcgi?$words")"
done
check "a listener on port $attack_port" none \
  "$( (exec 3<>"/dev/tcp/127.0.0.1/$attack_port") 2>/dev/null && echo one || echo none)"
check_hits package 1
stop_servers

# The report page: its user, its directory, its timer enabled, and the page its
# service writes, run the way the installed unit runs it.
check "the report's user" "korvelin-report /nonexistent /usr/sbin/nologin|korvelin-report" \
  "$(getent passwd korvelin-report | awk -F: '{ print $1, $6, $7 }')|$(id -nG korvelin-report 2>&1)"
check "owner and mode of report/" "korvelin-report:korvelin-report 755" \
  "$(stat -c '%U:%G %a' "${DATA_ROOT}report")"
check "the enabled timer" "$units/korvelin-report.timer" "$(readlink "$timer_link")"
read -r -a command <<<"$(sed -n 's/^ExecStart=//p' "$units/korvelin-report.service")"
"$(dirname "$0")/unit_sandbox.sh" "$units/korvelin-report.service" -- "${command[@]}" \
  >"$WORK_DIR/logs/report.out" 2>&1 || check "the report service's status" 0 "$?"
check "the page's hits today" 'data-hits="1"' \
  "$(grep -o "data-day=\"$(date +%F)\" data-hits=\"[0-9]*\"" "${DATA_ROOT}report/index.html" 2>&1 | cut -d' ' -f2)"

dpkg -r korvelin korvelin-dev >>"$WORK_DIR/logs/dpkg.out" 2>&1
for path in "$COUNTER" /usr/share/korvelin /usr/include/korvelin "$units/korvelin-report.timer"; do
  check "$path after removing the packages" absent "$([ -e "$path" ] && echo present || echo absent)"
done
check_hits package 1
dpkg --purge korvelin korvelin-dev >>"$WORK_DIR/logs/dpkg.out" 2>&1
for path in "$DATA_ROOT" /etc/logrotate.d/korvelin "$timer_link"; do
  check "$path after purging the packages" absent "$([ -e "$path" ] || [ -L "$path" ] && echo present || echo absent)"
done
check "the report's user after purging" absent "$(getent passwd korvelin-report >/dev/null && echo present || echo absent)"
finish_deploy
